#include "engine/backends/sdl/SdlAudioManager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Set from SDL_mixer's audio thread when a track ends; read by Pump on the main thread.
// The one mixer of the process, like the device it stands for.
std::atomic<bool> gTrackEnded{false};
void OnMusicFinished() { gTrackEnded = true; }

int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

SdlAudioManager::SdlAudioManager(std::filesystem::path soundFolder) : folder_(std::move(soundFolder)) {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder_ / "Music", ec)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file(ec) && (ext == ".ogg" || ext == ".wav")) playlist_.push_back(entry.path());
    }
    std::sort(playlist_.begin(), playlist_.end());
}

SdlAudioManager::~SdlAudioManager() {
    if (!tried_) return;
    if (open_) {
        // Halting takes SDL_mixer's audio lock: after it, the audio thread touches no chunk.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [id, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (open_ && !leaveDeviceOpen_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!leaveDeviceOpen_) Mix_Quit();
}

void SdlAudioManager::LeaveDeviceOpenAtExit() { leaveDeviceOpen_ = true; }

void SdlAudioManager::Open() { (void)EnsureOpen(); }

bool SdlAudioManager::EnsureOpen() {
    if (tried_) return open_;
    tried_ = true;
    Mix_Init(MIX_INIT_OGG);
    bool probe = SdlPlatform::MaySoundDeviceExist();
    if (probe && OpenDevice()) {
        open_ = true;
    } else {
        std::string why = probe ? SDL_GetError() : "no sound card and no sound server";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = OpenDevice();
        silent_ = true;
        if (open_) Log::Warning("No sound device ({}); sound plays silently on the dummy driver", why);
        else Log::Warning("No sound device ({}) and no dummy driver either; the game runs without sound", why);
    }
    if (open_) {
        Mix_AllocateChannels(16);
        Mix_HookMusicFinished(&OnMusicFinished);
        ApplyVolumes();
        if (paused_) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        }
    }
    return open_;
}

Mix_Chunk* SdlAudioManager::Chunk(const std::string& id) {
    auto it = chunks_.find(id);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string tried;
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path file = folder_ / (id + ext);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        c = Mix_LoadWAV_RW(SDL_RWFromFile(file.string().c_str(), "rb"), 1);
        if (c) break;
        tried = fmt::format(" ({} is not a sound SDL_mixer reads: {})", file.string(), SDL_GetError());
    }
    if (!c) Log::Warning("Sound '{}' not found in {}{}", id, folder_.string(), tried);
    chunks_[id] = c;
    return c;
}

void SdlAudioManager::Play(const std::string& soundId) {
    if (soundId.empty() || !EnsureOpen()) return;
    Mix_Chunk* c = Chunk(soundId);
    if (!c) return;
    int channel = Mix_PlayChannelTimed(-1, c, 0, -1);
    if (channel >= 0) {
        Mix_Volume(channel, MixVolume(sfxVolume_));
        if (paused_) Mix_Pause(channel);
    }
}

void SdlAudioManager::StartTrack(size_t index) {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    gTrackEnded = false;
    // Try each track once, starting at `index`, until one plays.
    for (size_t k = 0; k < playlist_.size(); ++k) {
        track_ = (index + k) % playlist_.size();
        music_ = Mix_LoadMUS(playlist_[track_].string().c_str());
        if (music_ && Mix_PlayMusic(music_, 1) == 0) {
            if (paused_) Mix_PauseMusic();
            return;
        }
        Log::Warning("Music '{}' does not play: {}", playlist_[track_].string(), SDL_GetError());
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

void SdlAudioManager::PlayMusicPlaylist() {
    musicOn_ = true;
    if (playlist_.empty()) {
        if (!playlistReported_) Log::Warning("No music in {}", (folder_ / "Music").string());
        playlistReported_ = true;
        return;
    }
    if (!EnsureOpen() || (music_ && Mix_PlayingMusic())) return;
    StartTrack(track_);
}

void SdlAudioManager::StopMusic() {
    musicOn_ = false;
    if (open_) Mix_HaltMusic();
    gTrackEnded = false;
}

void SdlAudioManager::Pump() {
    if (!open_ || !gTrackEnded.exchange(false)) return;
    if (musicOn_ && !playlist_.empty()) StartTrack(track_ + 1);
}

void SdlAudioManager::ApplyVolumes() {
    if (!open_) return;
    Mix_VolumeMusic(MixVolume(musicVolume_));
    Mix_Volume(-1, MixVolume(sfxVolume_));
}

void SdlAudioManager::SetCategoryVolume(const std::string& category, float volume) {
    if (category == kMusic) musicVolume_ = Clamp01(volume);
    else if (category == kSfx) sfxVolume_ = Clamp01(volume);
    else Log::Warning("Unknown audio category '{}'", category);
    ApplyVolumes();
}

float SdlAudioManager::GetCategoryVolume(const std::string& category) const {
    if (category == kMusic) return musicVolume_;
    if (category == kSfx) return sfxVolume_;
    return 1;
}

void SdlAudioManager::PauseAll() {
    paused_ = true;
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioManager::ResumeAll() {
    paused_ = false;
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace engine
