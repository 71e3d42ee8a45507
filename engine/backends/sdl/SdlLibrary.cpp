/*
 * Wraps dlopen and dlsym; RTLD_NOW resolves the library's functions while loading, so an
 * unresolved one fails here with a message rather than at a later call.
 */
#include "engine/backends/sdl/SdlLibrary.h"

#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

namespace engine {

void* OpenLibraryForGood(const std::string& file, const char* what, std::string& error) {
    void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // Read once into a variable, because dlerror clears its message when called.
        const char* e = ::dlerror();
        error = std::string("the ") + what + " library " + file + " could not be loaded (" + (e ? e : "unknown error") +
                ")";
    }
    return lib;
}

void* FindInLibrary(void* lib, const char* name) { return ::dlsym(lib, name); }

}  // namespace engine

#endif
