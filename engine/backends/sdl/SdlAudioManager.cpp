#include "engine/backends/sdl/SdlAudioManager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine/backends/sdl/SdlLibrary.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DeferredFiles.h"

// Every SDL_mixer function the manager calls. The names of the table's members are the
// functions' names without "Mix_".
#define KESTRUNE_MIX_FUNCTIONS(X) \
    X(Init)                       \
    X(Quit)                       \
    X(OpenAudio)                  \
    X(CloseAudio)                 \
    X(AllocateChannels)           \
    X(HookMusicFinished)          \
    X(HaltChannel)                \
    X(HaltMusic)                  \
    X(FreeMusic)                  \
    X(FreeChunk)                  \
    X(LoadWAV_RW)                 \
    X(PlayChannelTimed)           \
    X(Volume)                     \
    X(Pause)                      \
    X(Resume)                     \
    X(LoadMUS)                    \
    X(PlayMusic)                  \
    X(PauseMusic)                 \
    X(ResumeMusic)                \
    X(PlayingMusic)               \
    X(VolumeMusic)                \
    X(FadeInMusic)                \
    X(FadeOutMusic)

namespace engine {

struct MixerApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member; it is no expression.
#define KESTRUNE_MIX_MEMBER(name) decltype(&Mix_##name) name = nullptr;
    KESTRUNE_MIX_FUNCTIONS(KESTRUNE_MIX_MEMBER)
#undef KESTRUNE_MIX_MEMBER
    std::string error;  // why it is not there; empty when it is
};

namespace {
// Set from SDL_mixer's audio thread when a track ends; read by Pump on the main thread.
// The one mixer of the process, like the device it stands for.
std::atomic<bool> gTrackEnded{false};
void OnMusicFinished() { gTrackEnded = true; }

int MixVolume(float v) { return static_cast<int>(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

#ifdef __EMSCRIPTEN__
// The browser build links the mixer statically.
const MixerApi& TheMixer(const std::string&) {
    static const MixerApi api = [] {
        MixerApi m;
#define KESTRUNE_MIX_TAKE(name) m.name = &Mix_##name;
        KESTRUNE_MIX_FUNCTIONS(KESTRUNE_MIX_TAKE)
#undef KESTRUNE_MIX_TAKE
        return m;
    }();
    return api;
}
#else
// Never closed: the device, its audio thread and the decoders live to the process's end.
MixerApi LoadMixer(const std::string& file) {
    return LoadFunctions<MixerApi>(file, "sound", [](void* lib, MixerApi& m, std::string& missing) {
#define KESTRUNE_MIX_FIND(name) FindInLibrary(lib, "Mix_" #name, m.name, missing);
        KESTRUNE_MIX_FUNCTIONS(KESTRUNE_MIX_FIND)
#undef KESTRUNE_MIX_FIND
    });
}

const MixerApi& TheMixer(const std::string& file) { return LoadOnce(file, LoadMixer); }
#endif

bool OpenDevice(const MixerApi& mix) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

SdlAudioManager::SdlAudioManager(std::filesystem::path soundFolder, std::string mixerLibrary)
    : folder_(std::move(soundFolder)), library_(std::move(mixerLibrary)) {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder_ / "Music", ec)) {
        auto ext = entry.path().extension();
        if (entry.is_regular_file(ec) && (ext == ".ogg" || ext == ".wav")) playlist_.push_back(entry.path());
    }
    std::sort(playlist_.begin(), playlist_.end());
}

void SdlAudioManager::StartLoader() {
#ifndef __EMSCRIPTEN__
    if (loaderStarted_) return;
    loaderStarted_ = true;
    mayHaveDevice_ = SdlPlatform::MaySoundDeviceExist();
    // Set here rather than by the loader: SDL's hints are a list without a lock, and the main
    // thread reads them while the loader runs.
    if (!mayHaveDevice_) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    loader_ = SDL_CreateThread(
        [](void* self) {
            auto* me = static_cast<SdlAudioManager*>(self);
            me->Load();
            me->loaded_.store(true, std::memory_order_release);
            return 0;
        },
        "kestrune-audio", this);
    if (loader_) return;
    Log::Warning("The sound set-up runs on the main thread: no thread for it ({})", SDL_GetError());
    Load();
    loaded_ = true;
#endif
}

SdlAudioManager::~SdlAudioManager() {
    // Before anything else: the loader may still be opening the device. (A loader never started,
    // and in the browser what was never set up, is left alone.)
#ifndef __EMSCRIPTEN__
    if (loaderStarted_) JoinLoader();
#endif
    if (!ready_) {
        // Never set up (destroyed before a Pump): close what the loader opened, quietly.
        mix_ = loadedState_.api;
        open_ = loadedState_.open;
    }
    if (!mix_) return;
    if (open_) {
        // Halting takes SDL_mixer's audio lock: after it, the audio thread touches no chunk.
        mix_->HookMusicFinished(nullptr);
        mix_->HaltChannel(-1);
        mix_->HaltMusic();
    }
    if (music_) mix_->FreeMusic(music_);
    for (auto& [id, c] : chunks_)
        if (c) mix_->FreeChunk(c);
    if (open_ && !leaveDeviceOpen_) {
        mix_->CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!leaveDeviceOpen_) mix_->Quit();
}

void SdlAudioManager::LeaveDeviceOpenAtExit() { leaveDeviceOpen_ = true; }

// On the loader thread (in the browser, on the one thread at first use). SDL's error text is
// kept per thread, so it is taken here for the main thread to log.
void SdlAudioManager::Load() {
    const MixerApi& api = TheMixer(library_);
    if (!api.error.empty()) {
        loadedState_.libraryError = api.error;
        return;
    }
    loadedState_.api = &api;
    api.Init(MIX_INIT_OGG);
    if (OpenDevice(api)) loadedState_.open = true;
    else loadedState_.why = mayHaveDevice_ ? SDL_GetError() : "no sound card and no sound server";
}

void SdlAudioManager::JoinLoader() {
#ifdef __EMSCRIPTEN__
    if (loaded_) return;
    mayHaveDevice_ = SdlPlatform::MaySoundDeviceExist();
    Load();
    loaded_ = true;
#else
    StartLoader();
    if (!loader_) return;
    SDL_WaitThread(loader_, nullptr);
    loader_ = nullptr;
#endif
}

void SdlAudioManager::WaitForLoader() { JoinLoader(); }

void SdlAudioManager::Open() { FinishSetUp(); }

bool SdlAudioManager::Ready() {
#ifdef __EMSCRIPTEN__
    // No loader thread: the first sound or music sets up, as the page's audio wants a gesture.
    FinishSetUp();
#endif
    return ready_;
}

void SdlAudioManager::FinishSetUp() {
    if (ready_) return;
    JoinLoader();
    ready_ = true;
    const Loaded& got = loadedState_;
    mix_ = got.api;
    silent_ = true;
    if (!mix_) {
        Log::Warning("No sound: {}; the game runs without sound", got.libraryError);
    } else if (got.open && mayHaveDevice_) {
        open_ = true;
        silent_ = false;
    } else {
        std::string why = got.open ? "no sound card and no sound server" : got.why;
        // A device may exist but did not open: the dummy driver stands in. Cheap, and rare
        // enough to be done here, where setting the hint races with nothing.
        if (!got.open && mayHaveDevice_) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            open_ = OpenDevice(*mix_);
        } else {
            open_ = got.open;
        }
        if (open_) Log::Warning("No sound device ({}); sound plays silently on the dummy driver", why);
        else Log::Warning("No sound device ({}) and no dummy driver either; the game runs without sound", why);
    }
    std::deque<std::string> queued;
    queued.swap(queued_);
    if (!open_) return;
    mix_->AllocateChannels(16);
    mix_->HookMusicFinished(&OnMusicFinished);
    ApplyVolumes();
    if (paused_) {
        mix_->Pause(-1);
        mix_->PauseMusic();
    }
    for (const std::string& id : queued) PlayNow(id);
    if (musicOn_ && !playlist_.empty()) StartTrack(track_);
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
        c = mix_->LoadWAV_RW(SDL_RWFromFile(file.string().c_str(), "rb"), 1);
        if (c) break;
        tried = fmt::format(" ({} is not a sound SDL_mixer reads: {})", file.string(), SDL_GetError());
    }
    if (!c) Log::Warning("Sound '{}' not found in {}{}", id, folder_.string(), tried);
    chunks_[id] = c;
    return c;
}

void SdlAudioManager::Play(const std::string& soundId) {
    if (soundId.empty()) return;
    if (!Ready()) {
        // Played a few milliseconds late by the Pump that finishes the set-up, not lost.
        queued_.push_back(soundId);
        if (queued_.size() > kMaxQueuedSounds) queued_.pop_front();
        return;
    }
    if (open_) PlayNow(soundId);
}

void SdlAudioManager::PlayNow(const std::string& id) {
    Mix_Chunk* c = Chunk(id);
    if (!c) return;
    int channel = mix_->PlayChannelTimed(-1, c, 0, -1);
    if (channel >= 0) {
        ++soundsStarted_;
        mix_->Volume(channel, MixVolume(sfxVolume_));
        if (paused_) mix_->Pause(channel);
    }
}

void SdlAudioManager::StartTrack(size_t index, int fadeInMs) {
    if (music_) {
        mix_->HaltMusic();
        mix_->FreeMusic(music_);
        music_ = nullptr;
    }
    gTrackEnded = false;
    fadingOut_ = false;
    waitingForTrack_ = false;
    Engine* engine = Engine::CurrentOrNull();
    DeferredFiles* deferred = engine ? engine->GetService<DeferredFiles>() : nullptr;
    // Try each track once, starting at `index`, until one plays.
    for (size_t k = 0; k < playlist_.size(); ++k) {
        track_ = (index + k) % playlist_.size();
        // A track still on its way (the browser fetches a later chapter's music when it is
        // wanted): a Pump starts it once it is there.
        if (deferred && deferred->Want(playlist_[track_])) {
            waitingForTrack_ = true;
            waitingFadeMs_ = fadeInMs;
            return;
        }
        music_ = mix_->LoadMUS(playlist_[track_].string().c_str());
        const int started = !music_        ? -1
                            : fadeInMs > 0 ? mix_->FadeInMusic(music_, 1, fadeInMs)
                                           : mix_->PlayMusic(music_, 1);
        if (started == 0) {
            if (paused_) mix_->PauseMusic();
            // The playlist's next track is fetched while this one plays.
            if (deferred && !oneTrack_) (void)deferred->Want(playlist_[(track_ + 1) % playlist_.size()]);
            return;
        }
        Log::Warning("Music '{}' does not play: {}", playlist_[track_].string(), SDL_GetError());
        if (music_) mix_->FreeMusic(music_);
        music_ = nullptr;
    }
}

void SdlAudioManager::PlayMusicPlaylist() {
    musicOn_ = true;
    oneTrack_ = false;
    if (playlist_.empty()) {
        if (!playlistReported_) Log::Warning("No music in {}", (folder_ / "Music").string());
        playlistReported_ = true;
        return;
    }
    // Before the set-up is finished, the Pump that finishes it starts the music.
    if (!Ready() || !open_ || (music_ && mix_->PlayingMusic())) return;
    StartTrack(track_);
}

std::optional<size_t> SdlAudioManager::FindTrack(const std::string& track) const {
    for (size_t i = 0; i < playlist_.size(); ++i) {
        const std::string stem = playlist_[i].stem().string();
        if (stem == track || (stem.size() > track.size() && stem.starts_with(track) && stem[track.size()] == '-'))
            return i;
    }
    return std::nullopt;
}

void SdlAudioManager::PlayMusic(const std::string& track) {
    const std::optional<size_t> wanted = FindTrack(track);
    if (!wanted) {
        if (missingTracks_.insert(track).second)
            Log::Warning("No music '{}' in {}", track, (folder_ / "Music").string());
        PlayMusicPlaylist();
        return;
    }
    musicOn_ = true;
    oneTrack_ = true;
    if (!Ready() || !open_) {
        track_ = *wanted;  // the set-up starts it
        return;
    }
    const bool playing = music_ && mix_->PlayingMusic();
    if (playing && !fadingOut_ && *wanted == track_) return;
    if (playing && !paused_) {
        // The fade's end calls the hook: Pump starts the wanted track, fading in.
        pendingTrack_ = *wanted;
        if (!fadingOut_) fadingOut_ = mix_->FadeOutMusic(kFadeMs) == 1;
        if (fadingOut_) return;
    }
    pendingTrack_.reset();
    StartTrack(*wanted, kFadeMs);
}

void SdlAudioManager::StopMusic() {
    musicOn_ = false;
    pendingTrack_.reset();
    fadingOut_ = false;
    if (live()) mix_->HaltMusic();
    gTrackEnded = false;
}

void SdlAudioManager::Pump() {
#ifndef __EMSCRIPTEN__
    // The first Pump comes before the first frame is shown: the loader starts with the second.
    // Its dlopen and device opening map a dozen libraries, and beside the start-up's own work
    // (threads started, pages touched, the GL driver loaded) that held the main thread up by
    // about as much as it saved.
    if (!loaderStarted_ && ++pumps_ > 1) StartLoader();
    if (!ready_ && loaded_.load(std::memory_order_acquire)) FinishSetUp();
#endif
    if (!live()) return;
    if (waitingForTrack_) {
        Engine* engine = Engine::CurrentOrNull();
        DeferredFiles* deferred = engine ? engine->GetService<DeferredFiles>() : nullptr;
        if (musicOn_ && (!deferred || !deferred->Pending(playlist_[track_]))) StartTrack(track_, waitingFadeMs_);
        return;
    }
    if (!gTrackEnded.exchange(false)) return;
    if (!musicOn_ || playlist_.empty()) return;
    if (pendingTrack_) {
        const size_t next = *pendingTrack_;
        pendingTrack_.reset();
        StartTrack(next, kFadeMs);
    } else StartTrack(oneTrack_ ? track_ : track_ + 1);
}

void SdlAudioManager::ApplyVolumes() {
    if (!live()) return;
    mix_->VolumeMusic(MixVolume(musicVolume_));
    mix_->Volume(-1, MixVolume(sfxVolume_));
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
    if (!live()) return;
    mix_->Pause(-1);
    mix_->PauseMusic();
}

void SdlAudioManager::ResumeAll() {
    paused_ = false;
    if (!live()) return;
    mix_->Resume(-1);
    mix_->ResumeMusic();
}

}  // namespace engine
