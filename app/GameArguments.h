// The game's command line (`kestrune --help` lists it). Every value is checked here, before the
// game touches the display or the data folder: a wrong argument prints "kestrune: <what is
// wrong>" on standard error and exits 2, as the designers' tools do. --help and --version print
// to standard output and exit 0, or 1 when that output could not be written (a full disk, a
// closed pipe): help2man and scripts read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace app {

struct GameArguments {
    static constexpr int kExitBadArguments = 2;
    static constexpr int kMaxWindowSide = 16384;

    bool headless = false;
    std::int64_t frames = -1;  // -1: until quit; otherwise 1 or more
    std::string scene;         // the first scene (checked against the registered ones by main)
    std::string dataDir;
    std::string screenshot;
    std::optional<std::uint32_t> seed;  // nothing: from the device
    std::optional<engine::Rect> safeArea;
    int windowWidth = 0, windowHeight = 0;  // 0: the size of the last run
    bool clearSave = false;
    bool assumeYes = false;
    bool benchmark = false;      // every frame drawn uncapped, the figures printed at exit
    std::string recordCalls;     // with benchmark: the counted frames' SDL calls go to this file
    bool benchmarkTaps = false;  // with benchmark: the board tapped every 12 frames (BenchmarkTaps)

    // Reads the command line into the fields; `scenes` are the names --scene takes. Returns the
    // status to exit with at once (help, version, a wrong argument; the text is written by
    // then), or nothing to run the game.
    [[nodiscard]] std::optional<int> Parse(int argc, const char* const* argv, const std::vector<std::string>& scenes);

    // "kestrune: <message>" on standard error; returns `status`.
    static int Fail(int status, const std::string& message);
    // Whether standard output took everything written to it; if not, says so on standard error.
    [[nodiscard]] static bool OutputWritten();
    // The scene names as a list for a message ("ArrangeLevels, Gameplay, ...").
    [[nodiscard]] static std::string JoinNames(const std::vector<std::string>& names);
};

}  // namespace app
