// The audio manager on SDL2_mixer. Sound effects are files named after their id in the sound
// folder (Assets/Sounds/<id>.wav or .ogg), loaded on first use and kept; the music playlist is
// every .ogg/.wav in <folder>/Music, in name order, played one after another and round again;
// PlayMusic plays one of them round and round, cross-fading (out, then in) from the one before.
// The "Music" volume scales the music, "SFX" every effect; PauseAll/ResumeAll hold everything.
//
// SDL_mixer is not linked: its tree of decoders (fluidsynth, glib, jack, sndfile, ...) cost every
// start about 3 ms before main. Once the first frame is shown (the second Pump), a loader thread
// loads the library (dlopen), starts its decoders and opens the device, so neither the process
// start nor the first frame waits for it. Until the loader is done, sounds asked for are queued
// (the last 16) and music is only noted; the first Pump after it finishes the set-up, plays the
// queue and starts the music (a frame or two late). Without a sound device (no card, a
// container, CI) it opens SDL's dummy driver instead and goes on silently; without the library
// it runs without sound. Either is logged once and never fatal. A sound id with no file is
// logged once.
// The loader initialises SDL's audio while the main thread goes on, and SDL's set-up functions
// and hints take no lock: by the second Pump the window run has started SDL's video.
// The browser build links SDL_mixer statically and sets up on first use, on the one thread; a
// track whose file is still on its way there (engine/platform/DeferredFiles.h) starts once it
// has arrived, and the playlist's next track is asked for while one plays.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioManager.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;
struct SDL_Thread;

namespace engine {

struct MixerApi;  // SDL_mixer's functions, looked up once per process

class SdlAudioManager : public AudioManager {
public:
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
    // How many sounds asked for before the device is ready are kept (the latest ones).
    static constexpr size_t kMaxQueuedSounds = 16;
    // How long the old track fades out, and the new one in, when the track changes.
    static constexpr int kFadeMs = 600;

    // `mixerLibrary` is the file the mixer is loaded from (tests name one that does not exist).
    explicit SdlAudioManager(std::filesystem::path soundFolder, std::string mixerLibrary = kMixerLibrary);
    ~SdlAudioManager() override;
    SdlAudioManager(const SdlAudioManager&) = delete;
    SdlAudioManager& operator=(const SdlAudioManager&) = delete;

    void Play(const std::string& soundId) override;
    void PlayMusicPlaylist() override;
    void PlayMusic(const std::string& track) override;
    void StopMusic() override;
    void SetCategoryVolume(const std::string& category, float volume) override;
    [[nodiscard]] float GetCategoryVolume(const std::string& category) const override;
    void PauseAll() override;
    void ResumeAll() override;

    // Called by the main loop every frame: finishes the set-up once the loader is done (playing
    // what was asked for meanwhile), and moves the playlist on when a track has ended
    // (SDL_mixer's "music finished" callback runs on the audio thread, which must not start music).
    void Pump();

    // Starts the loader if no Pump has, waits for it and finishes the set-up now (it is
    // otherwise finished by a Pump).
    void Open();
    // Starts the loader if no Pump has and waits for it, without finishing the set-up: the next
    // Pump or Open does that.
    void WaitForLoader();
    // The process is about to end: closing the device would wait for SDL to drain two buffers
    // on its audio thread (about 46 ms), so the destructor stops every sound but leaves the
    // device to the end of the process.
    void LeaveDeviceOpenAtExit();
    // Whether the set-up is finished with a device (real or dummy) open, and whether it is the
    // dummy one (or none at all). Both are false until the set-up is finished.
    [[nodiscard]] bool open() const { return open_; }
    [[nodiscard]] bool silent() const { return silent_; }
    [[nodiscard]] const std::vector<std::filesystem::path>& playlist() const { return playlist_; }
    // How many sounds were handed to a mixer channel, and whether a track is loaded and started.
    [[nodiscard]] int soundsStarted() const { return soundsStarted_; }
    [[nodiscard]] bool musicStarted() const { return music_ != nullptr; }
    // The file of the track loaded (empty when none).
    [[nodiscard]] std::filesystem::path trackPlaying() const {
        return music_ ? playlist_[track_] : std::filesystem::path();
    }

private:
    // What the loader thread found; written by it alone, read after it is joined.
    struct Loaded {
        const MixerApi* api = nullptr;
        std::string libraryError;  // why the library is not there
        bool open = false;         // the device (real, or the dummy one when no device may exist)
        std::string why;           // why the real device did not open
    };

    void StartLoader();
    void Load();
    void JoinLoader();
    bool Ready();
    void FinishSetUp();
    void PlayNow(const std::string& id);
    Mix_Chunk* Chunk(const std::string& id);
    void StartTrack(size_t index, int fadeInMs = 0);
    [[nodiscard]] std::optional<size_t> FindTrack(const std::string& track) const;
    void ApplyVolumes();
    [[nodiscard]] bool live() const { return ready_ && open_; }

    std::filesystem::path folder_;
    std::string library_;
    bool mayHaveDevice_ = true;
#ifndef __EMSCRIPTEN__  // the browser sets up on first use, on its one thread
    // An SDL thread rather than a std::thread: SDL frees what it keeps per thread (the error
    // text) only for threads it started.
    SDL_Thread* loader_ = nullptr;
    bool loaderStarted_ = false;
    int pumps_ = 0;
#endif
    std::atomic<bool> loaded_{false};  // set by the loader when it is done
    Loaded loadedState_;

    const MixerApi* mix_ = nullptr;
    bool ready_ = false;
    bool leaveDeviceOpen_ = false;
    bool open_ = false;
    bool silent_ = false;
    bool paused_ = false;
    bool musicOn_ = false;
    float musicVolume_ = 1, sfxVolume_ = 1;
    std::deque<std::string> queued_;
    int soundsStarted_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: known missing
    std::vector<std::filesystem::path> playlist_;
    size_t track_ = 0;
    bool oneTrack_ = false;   // PlayMusic's one track, round and round
    bool fadingOut_ = false;  // the old track fades out for pendingTrack_
    std::optional<size_t> pendingTrack_;
    std::set<std::string> missingTracks_;  // reported once each
    bool waitingForTrack_ = false;         // track_ is a file still on its way (DeferredFiles)
    int waitingFadeMs_ = 0;                // ... to be faded in by this much once it is there
    Mix_Music* music_ = nullptr;
    bool playlistReported_ = false;
};

}  // namespace engine
