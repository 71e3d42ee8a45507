// The SDL_mixer audio manager where there is no sound card (as on CI): it must come up on the
// dummy driver, say so once, play and pause without failing, and report sounds it cannot find.
// The mixer is loaded and the device opened on a loader thread: what is asked for before it is
// done must be played once it is, once, and a missing library must only cost the sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/backends/sdl/SdlAudioManager.h"
#include "engine/platform/DeferredFiles.h"
#include "engine/testing/Harness.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The music fades on the audio thread in real time, so a wait is bounded by the clock, never by
// a count of turns: a fast idle machine goes round a counted loop before a fade has ended.
template <typename Done>
void PumpUntil(SdlAudioManager& audio, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        audio.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A short silent 16-bit mono WAV.
void WriteWav(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t samples = 2205, bytes = samples * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
}

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kestrune-audio-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Music");
        WriteWav(dir / "popup.wav");
        WriteWav(dir / "Music" / "b_second.wav");
        WriteWav(dir / "Music" / "a_first.wav");
        std::ofstream(dir / "broken.wav") << "not a sound";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SdlAudio, RunsSilentlyWithoutADeviceAndReportsMissingSoundsOnce) {
    Harness h;  // captures the log
    SdlAudioManager audio(dir);
    EXPECT_EQ(audio.playlist().size(), 2u);
    EXPECT_EQ(audio.playlist().front().filename(), "a_first.wav");
    // Volumes are kept before the device is open, and clamped.
    audio.SetCategoryVolume(AudioManager::kMusic, 0.25f);
    audio.SetCategoryVolume(AudioManager::kSfx, 3);
    EXPECT_FLOAT_EQ(audio.GetCategoryVolume(AudioManager::kMusic), 0.25f);
    EXPECT_FLOAT_EQ(audio.GetCategoryVolume(AudioManager::kSfx), 1);

    audio.Play("popup");  // queued until the device is ready
    audio.Open();         // waits for it (a real one, or the dummy driver)
    EXPECT_TRUE(audio.open() || audio.silent());
    if (audio.silent()) {
        EXPECT_GE(h.log().Count("sound", LogLevel::Warning), 1) << "a silent run says why";
    }
    audio.Play("popup");
    audio.Play("nope");
    audio.Play("nope");
    EXPECT_EQ(h.log().Count("Sound 'nope' not found", LogLevel::Warning), 1);
    audio.Play("broken");
    EXPECT_TRUE(h.log().Contains("broken.wav is not a sound", LogLevel::Warning));
    audio.PlayMusicPlaylist();
    audio.PauseAll();
    audio.Play("popup");
    audio.ResumeAll();
    audio.StopMusic();
    audio.Pump();
    // The "no device" warning is written once, not per sound.
    EXPECT_LE(h.log().Count("No sound device", LogLevel::Warning), 1);
}

TEST_F(SdlAudio, WhatIsAskedForBeforeTheDeviceIsReadyStartsOnThePumpAfterIt) {
    Harness h;
    SdlAudioManager audio(dir);
    audio.PauseAll();
    audio.ResumeAll();
    audio.PlayMusicPlaylist();
    // More than the queue keeps: the oldest are dropped, the latest 16 kept (one of them missing).
    for (size_t i = 0; i < SdlAudioManager::kMaxQueuedSounds + 4; ++i) audio.Play("popup");
    audio.Play("nope");
    audio.WaitForLoader();
    EXPECT_FALSE(audio.open() || audio.silent()) << "only a Pump finishes the set-up";
    EXPECT_EQ(audio.soundsStarted(), 0);
    EXPECT_FALSE(audio.musicStarted());

    audio.Pump();
    ASSERT_TRUE(audio.open()) << "no device, not even the dummy one";
    const int kept = static_cast<int>(SdlAudioManager::kMaxQueuedSounds) - 1;
    EXPECT_EQ(audio.soundsStarted(), kept);
    EXPECT_TRUE(audio.musicStarted());
    EXPECT_EQ(h.log().Count("Sound 'nope' not found", LogLevel::Warning), 1);
    audio.Pump();  // the queue is played once
    EXPECT_EQ(audio.soundsStarted(), kept);
    audio.Play("popup");  // once ready, straight to a channel
    EXPECT_EQ(audio.soundsStarted(), kept + 1);
}

// The browser fetches a later chapter's music when it is wanted: the playlist and a chapter's loop
// wait for a track on its way (they neither skip it nor fail on its empty placeholder), and the
// playlist asks for its next track while one plays.
TEST_F(SdlAudio, ATrackOnItsWayStartsWhenItArrivesAndTheNextIsAskedForMeanwhile) {
    Harness h;
    std::vector<std::string> asked;
    DeferredFiles deferred([&](const std::string& package) { asked.push_back(package); });
    deferred.Add(dir / "Music" / "a_first.wav", "one");
    deferred.Add(dir / "Music" / "b_second.wav", "two");
    h.engine().SetService<DeferredFiles>(&deferred);
    SdlAudioManager audio(dir);
    EXPECT_EQ(audio.playlist().size(), 2u);
    audio.PlayMusicPlaylist();
    audio.Open();
    ASSERT_TRUE(audio.open());
    EXPECT_FALSE(audio.musicStarted());
    EXPECT_EQ(asked, std::vector<std::string>{"one"});
    audio.Pump();
    EXPECT_FALSE(audio.musicStarted()) << "still on its way";
    deferred.Arrived("one");
    audio.Pump();
    EXPECT_TRUE(audio.musicStarted());
    EXPECT_EQ(asked, (std::vector<std::string>{"one", "two"})) << "the next track is fetched while this one plays";
    // A chapter's loop still on its way: the old track fades out, the loop waits, then plays.
    audio.PlayMusic("b_second");
    PumpUntil(audio, [&] { return !audio.musicStarted(); });
    EXPECT_FALSE(audio.musicStarted()) << "still on its way";
    deferred.Arrived("two");
    audio.Pump();
    EXPECT_EQ(audio.trackPlaying().filename(), "b_second.wav");
    EXPECT_EQ(asked.size(), 2u) << "a loop asks for no next track";
    EXPECT_EQ(h.log().Count("does not play", LogLevel::Warning), 0);
    h.engine().SetService<DeferredFiles>(nullptr);
}

// A chapter's loop by its name's head: asked before the device is up it starts with the set-up;
// another one fades the first out and itself in; the same one keeps going; an unknown name
// falls back to the playlist and is reported once.
TEST_F(SdlAudio, OneTrackByNameCrossFadesToTheNext) {
    Harness h;
    WriteWav(dir / "Music" / "chapter1-home.wav");
    WriteWav(dir / "Music" / "chapter10-far.wav");
    SdlAudioManager audio(dir);
    audio.PlayMusic("chapter1");
    audio.Open();
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.trackPlaying().filename(), "chapter1-home.wav") << "not chapter10's";
    audio.PlayMusic("chapter1");
    EXPECT_EQ(audio.trackPlaying().filename(), "chapter1-home.wav");
    audio.PlayMusic("chapter10");
    // The old track fades out on the audio thread; a Pump after it starts the new one.
    PumpUntil(audio, [&] { return audio.trackPlaying().filename() == "chapter10-far.wav"; });
    EXPECT_EQ(audio.trackPlaying().filename(), "chapter10-far.wav");
    audio.PlayMusic("chapter99");
    audio.PlayMusic("chapter99");
    EXPECT_EQ(h.log().Count("No music 'chapter99'", LogLevel::Warning), 1);
    EXPECT_TRUE(audio.musicStarted());
}

TEST_F(SdlAudio, ThePumpsBringItUpAndItCanGoAtAnyStage) {
    Harness h;
    { SdlAudioManager audio(dir); }  // no loader yet
    {
        SdlAudioManager audio(dir);
        audio.Play("popup");
        audio.Pump();
        audio.Pump();  // the loader starts (the first frame is on screen) and is most likely running
    }
    {
        SdlAudioManager audio(dir);
        audio.Play("popup");
        audio.PlayMusicPlaylist();
        audio.WaitForLoader();  // device open, set-up never finished
    }
    SdlAudioManager again(dir);  // the mixer comes up again after all of them, by Pumps alone
    again.Play("popup");
    while (!again.open() && !again.silent()) {
        again.Pump();
        std::this_thread::yield();
    }
    EXPECT_TRUE(again.open());
    EXPECT_EQ(again.soundsStarted(), 1);
}

TEST_F(SdlAudio, WithoutTheMixerLibraryTheGameRunsWithoutSound) {
    Harness h;
    SdlAudioManager audio(dir, "libkestrune-no-such-mixer.so.0");
    audio.Play("popup");
    audio.PlayMusicPlaylist();
    audio.Open();
    EXPECT_FALSE(audio.open());
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(h.log().Count("libkestrune-no-such-mixer.so.0 could not be loaded", LogLevel::Warning), 1);
    EXPECT_TRUE(h.log().Contains("runs without sound", LogLevel::Warning));
    // Everything else goes on quietly.
    audio.Play("popup");
    audio.SetCategoryVolume(AudioManager::kSfx, 0.5f);
    audio.PauseAll();
    audio.ResumeAll();
    audio.StopMusic();
    audio.Pump();
    EXPECT_EQ(audio.soundsStarted(), 0);
    EXPECT_FALSE(audio.musicStarted());
    EXPECT_EQ(h.log().Count("could not be loaded", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine::test
