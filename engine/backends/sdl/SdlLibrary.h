// Libraries the window loads when it first needs them (dlopen) rather than links: each one linked
// is mapped and relocated before main, and sits in the symbol scope every later library load
// (the GL driver's, above all) searches through. The browser build links them statically.
#pragma once

#ifndef __EMSCRIPTEN__

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

// Opens `file` for the rest of the process (never closed: what it starts may outlive any
// owner), keeping its symbols to itself. Null with `error` saying why ("the <what> library
// <file> could not be loaded (...)").
void* OpenLibraryForGood(const std::string& file, const char* what, std::string& error);

// The address of `name` in `lib`, or null.
void* FindInLibrary(void* lib, const char* name);

template <typename F>
bool FindInLibrary(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(FindInLibrary(lib, name));
    return out != nullptr;
}

// The same, noting in `missing` the first name that is not there.
template <typename F>
void FindInLibrary(void* lib, const char* name, F& out, std::string& missing) {
    if (!FindInLibrary(lib, name, out) && missing.empty()) missing = name;
}

// A library's table of functions (an `Api` with a `std::string error`): `file` is opened for good
// and `find(lib, api, missing)` fills the table; `error` says what failed ("the <what> library
// <file> could not be loaded (...)" or "... lacks <name>").
template <typename Api, typename Find>
Api LoadFunctions(const std::string& file, const char* what, Find find) {
    Api api;
    void* lib = OpenLibraryForGood(file, what, api.error);
    if (!lib) return api;
    std::string missing;
    find(lib, api, missing);
    if (!missing.empty()) api.error = std::string("the ") + what + " library " + file + " lacks " + missing;
    return api;
}

// A library's table of functions, loaded by `load` once per file and process, from whichever
// thread asks first.
template <typename Api>
const Api& LoadOnce(const std::string& file, Api (*load)(const std::string&)) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Api>> loaded;
    std::lock_guard lock(mutex);
    auto& api = loaded[file];
    if (!api) api = std::make_unique<Api>(load(file));
    return *api;
}

}  // namespace engine

#endif
