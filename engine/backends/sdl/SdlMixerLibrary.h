// SDL_mixer, loaded when the first sound is wanted rather than linked. Its decoders (fluidsynth,
// glib, jack, sndfile, ...) cost the program ~8 ms of loading before main() could run; loaded on
// demand, that happens after the first frame is on screen. The functions are SDL_mixer's own,
// called through the pointers below.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

namespace engine {

class SdlMixerLibrary {
public:
    // The library, or null (with the reason in `error`) when it cannot be loaded.
    [[nodiscard]] static std::unique_ptr<SdlMixerLibrary> Load(std::string& error);
    ~SdlMixerLibrary();
    SdlMixerLibrary(const SdlMixerLibrary&) = delete;
    SdlMixerLibrary& operator=(const SdlMixerLibrary&) = delete;

    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_HookMusicFinished) HookMusicFinished = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;

private:
    SdlMixerLibrary() = default;
    void* handle_ = nullptr;
};

}  // namespace engine
