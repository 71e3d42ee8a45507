/*
 * Opens SDL_mixer at run time and fills an object with the addresses of its functions, all or
 * nothing: a missing library or function gives null and a message in error. The object owns the
 * library handle, so its function pointers may be used only while it lives.
 */
#include "engine/backends/sdl/SdlMixerLibrary.h"

#include <dlfcn.h>

namespace engine {

std::unique_ptr<SdlMixerLibrary> SdlMixerLibrary::Load(std::string& error) {
    void* h = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        error = e ? e : "libSDL2_mixer-2.0.so.0 not found";
        return nullptr;
    }
    std::unique_ptr<SdlMixerLibrary> lib(new SdlMixerLibrary());
    // Stored before the lookups, so that returning null below also closes the library through the
    // destructor.
    lib->handle_ = h;
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
        // Only the first missing name is kept; the remaining lookups still run but leave the
        // message alone.
        if (!fn && ok) {
            error = std::string("SDL_mixer has no ") + name;
            ok = false;
        }
    };
    bind(lib->Init, "Mix_Init");
    bind(lib->Quit, "Mix_Quit");
    bind(lib->OpenAudio, "Mix_OpenAudio");
    bind(lib->CloseAudio, "Mix_CloseAudio");
    bind(lib->AllocateChannels, "Mix_AllocateChannels");
    bind(lib->HookMusicFinished, "Mix_HookMusicFinished");
    bind(lib->LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(lib->FreeChunk, "Mix_FreeChunk");
    bind(lib->PlayChannelTimed, "Mix_PlayChannelTimed");
    bind(lib->Volume, "Mix_Volume");
    bind(lib->Pause, "Mix_Pause");
    bind(lib->Resume, "Mix_Resume");
    bind(lib->HaltChannel, "Mix_HaltChannel");
    bind(lib->LoadMUS, "Mix_LoadMUS");
    bind(lib->FreeMusic, "Mix_FreeMusic");
    bind(lib->PlayMusic, "Mix_PlayMusic");
    bind(lib->HaltMusic, "Mix_HaltMusic");
    bind(lib->PauseMusic, "Mix_PauseMusic");
    bind(lib->ResumeMusic, "Mix_ResumeMusic");
    bind(lib->VolumeMusic, "Mix_VolumeMusic");
    bind(lib->PlayingMusic, "Mix_PlayingMusic");
    if (!ok) return nullptr;
    return lib;
}

// Only gives the handle back. Halting sounds, closing the device and calling Quit are up to the
// user of the object, beforehand.
SdlMixerLibrary::~SdlMixerLibrary() {
    if (handle_) dlclose(handle_);
}

}  // namespace engine
