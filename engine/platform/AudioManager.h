// The audio manager the game talks to: named sound effects, a music playlist, the "Music" and
// "SFX" category volumes, pause and resume of everything. The SDL backend plays for real;
// RecordingAudioManager remembers what was asked, for tests and headless runs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AudioManager {
public:
    static constexpr const char* kMusic = "Music";
    static constexpr const char* kSfx = "SFX";

    virtual ~AudioManager() = default;
    virtual void Play(const std::string& soundId) = 0;
    virtual void PlayAt(const std::string& soundId, Vec2 /*position*/) { Play(soundId); }
    virtual void PlayMusicPlaylist() = 0;
    // One track of the music, round and round: the file whose name without its extension is
    // `track` or starts with `track` and "-" ("chapter3" plays "chapter3-seaside.ogg"). Another
    // track playing fades out and this one fades in; the same track keeps going. A track that is
    // not there falls back to the playlist.
    virtual void PlayMusic(const std::string& track) {
        (void)track;
        PlayMusicPlaylist();
    }
    virtual void StopMusic() = 0;
    virtual void SetCategoryVolume(const std::string& category, float volume) = 0;
    [[nodiscard]] virtual float GetCategoryVolume(const std::string& category) const = 0;
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
};

class RecordingAudioManager : public AudioManager {
public:
    void Play(const std::string& soundId) override { played.push_back(soundId); }
    void PlayMusicPlaylist() override {
        musicPlaying = true;
        ++playlistStarts;
    }
    void PlayMusic(const std::string& track) override {
        musicPlaying = true;
        if (track != musicTrack) tracks.push_back(track);
        musicTrack = track;
    }
    void StopMusic() override { musicPlaying = false; }
    void SetCategoryVolume(const std::string& category, float volume) override { volumes[category] = volume; }
    float GetCategoryVolume(const std::string& category) const override {
        auto it = volumes.find(category);
        return it == volumes.end() ? 1.f : it->second;
    }
    void PauseAll() override { paused = true; }
    void ResumeAll() override { paused = false; }

    std::vector<std::string> played;
    std::map<std::string, float> volumes;
    bool musicPlaying = false;
    int playlistStarts = 0;
    std::string musicTrack;           // the one track asked for last
    std::vector<std::string> tracks;  // every change of track, in order
    bool paused = false;
};

}  // namespace engine
