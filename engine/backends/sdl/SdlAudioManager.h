// The audio manager on SDL2_mixer. Sound effects are files named after their id in the sound
// folder (Assets/Sounds/<id>.wav or .ogg), loaded on first use and kept; the music playlist is
// every .ogg/.wav in <folder>/Music, in name order, played one after another and round again.
// The "Music" volume scales the music, "SFX" every effect; PauseAll/ResumeAll hold everything.
//
// The device is opened when the first sound or music is asked for, so the first frame never waits
// for it. Without a sound device (no card, a container, CI) it opens
// SDL's dummy driver instead and goes on silently; that is logged once and never fatal. A sound
// id with no file is logged once.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioManager.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioManager : public AudioManager {
public:
    explicit SdlAudioManager(std::filesystem::path soundFolder);
    ~SdlAudioManager() override;
    SdlAudioManager(const SdlAudioManager&) = delete;
    SdlAudioManager& operator=(const SdlAudioManager&) = delete;

    void Play(const std::string& soundId) override;
    void PlayMusicPlaylist() override;
    void StopMusic() override;
    void SetCategoryVolume(const std::string& category, float volume) override;
    [[nodiscard]] float GetCategoryVolume(const std::string& category) const override;
    void PauseAll() override;
    void ResumeAll() override;

    // Moves the playlist on when a track has ended (the main loop calls it every frame:
    // SDL_mixer's "music finished" callback runs on the audio thread, which must not start music).
    void Pump();

    // Opens the device now (it is otherwise opened by the first sound).
    void Open();
    // The process is about to end: closing the device would wait for SDL to drain two buffers
    // on its audio thread (about 46 ms), so the destructor stops every sound but leaves the
    // device to the end of the process.
    void LeaveDeviceOpenAtExit();
    // Whether a device (real or dummy) is open, and whether it is the dummy one.
    [[nodiscard]] bool open() const { return open_; }
    [[nodiscard]] bool silent() const { return silent_; }
    [[nodiscard]] const std::vector<std::filesystem::path>& playlist() const { return playlist_; }

private:
    bool EnsureOpen();
    Mix_Chunk* Chunk(const std::string& id);
    void StartTrack(size_t index);
    void ApplyVolumes();

    std::filesystem::path folder_;
    bool tried_ = false;
    bool leaveDeviceOpen_ = false;
    bool open_ = false;
    bool silent_ = false;
    bool paused_ = false;
    bool musicOn_ = false;
    float musicVolume_ = 1, sfxVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: known missing
    std::vector<std::filesystem::path> playlist_;
    size_t track_ = 0;
    Mix_Music* music_ = nullptr;
    bool playlistReported_ = false;
};

}  // namespace engine
