// The game's command line (see GameArguments.h).
#include "app/GameArguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

#include "app/SceneLoader.h"

#ifndef KESTRUNE_VERSION
#error "KESTRUNE_VERSION comes from project(... VERSION) in the top CMakeLists.txt"
#endif

namespace app {

namespace {

// A whole decimal number within [lo, hi]: no sign but '-', no fraction, no digits beyond.
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& out) {
    // The result goes through a local, so the caller's value is left alone when the text is
    // refused.
    long long v = 0;
    // from_chars skips no leading blanks, takes no '+', and reports a number too large for long
    // long through ec. For "12x" it succeeds but stops at the x, which is why the end is compared
    // too.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseSide(const std::string& text, int& out) {
    long long v = 0;
    if (!ParseWhole(text, 100, GameArguments::kMaxWindowSide, v)) return false;
    out = static_cast<int>(v);
    return true;
}

bool ParseWindow(const std::string& text, int& width, int& height) {
    // "540x960" splits at index 3 into "540" and "960". With "540x960x2" the second part is
    // "960x2", which ParseWhole refuses. The width may already be written when the height fails,
    // so use the outputs only on true.
    const size_t x = text.find_first_of("xX");
    return x != std::string::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

// x,y,width,height: finite numbers, x and y 0 or more, width and height above 0, none beyond the
// largest window.
bool ParseSafeArea(const std::string& text, engine::Rect& out) {
    float v[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three fields must end at a comma and the fourth takes all the rest. A fifth
        // number thus lands in the last part, as "4,5", and is refused because strtof stops at the
        // comma.
        const size_t comma = i < 3 ? text.find(',', at) : text.size();
        if (comma == std::string::npos) return false;
        const std::string part = text.substr(at, comma - at);
        char* end = nullptr;
        // strtof sets errno when a value is out of range but never clears it, so an older error
        // would otherwise refuse a good number.
        errno = 0;
        v[i] = std::strtof(part.c_str(), &end);
        // The empty test is needed on its own: for an empty part strtof stops at the start, which
        // is also the end, and would pass as 0.
        if (part.empty() || end != part.c_str() + part.size() || errno != 0 || !std::isfinite(v[i]) || v[i] < 0 ||
            v[i] > GameArguments::kMaxWindowSide)
            return false;
        // After a trailing comma this equals the text's size, where substr still works and gives
        // an empty part, refused on the next turn.
        at = comma + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

// Returns the status it was given, so a caller can report and leave in a single return statement.
int GameArguments::Fail(int status, const std::string& message) {
    std::cerr << "kestrune: " << message << '\n';
    return status;
}

// Output is buffered, so a full disk or a closed pipe may only show when it is flushed. Both the
// C++ stream and the C one beneath it are flushed and checked.
bool GameArguments::OutputWritten() {
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    // Copied at once, since building and printing the message may change errno.
    const int error = errno;
    (void)Fail(1, std::string("standard output could not be written: ") + std::strerror(error));
    return false;
}

std::string GameArguments::JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// An empty result means go on and run the game with the members filled in; a number means stop now
// with that exit status.
std::optional<int> GameArguments::Parse(int argc, const char* const* argv, const std::vector<std::string>& scenes) {
    CLI::App cli{
        "Kestrune Tiles, a tile-matching puzzle game: tap the uncovered tiles into the bar, three of a "
        "kind clear."};
    cli.name("kestrune");
    cli.set_version_flag("--version", std::string("kestrune (Kestrune Tiles) ") + KESTRUNE_VERSION,
                         "Print the version and exit");
    // Gives the library's own errors the same "kestrune: " prefix that Fail writes.
    cli.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return "kestrune: " + CLI::FailureMessage::simple(failed, e);
    });
    cli.footer(
        "Saved data lives in $KESTRUNE_DATA_DIR, else $XDG_DATA_HOME/kestrune, else ~/.local/share/kestrune "
        "(--data-dir overrides). The game's content (Assets/) is found from $KESTRUNE_ASSET_ROOT, else beside the "
        "installed program (PREFIX/share/kestrune), else in the folders above the program or the working folder.\n"
        "Exit status: 0 when the game ended as asked; 1 when it could not run or ended on its own (no display, no "
        "catalogue, the display or window lost, a screenshot or an answer not written, a clear-save refused); 2 for "
        "a wrong argument.");

    // The numeric options are bound to text so that the strict parsers above judge them, not the
    // library's conversions. Text still empty after parsing means the option was not given, as the
    // checks refuse an empty value.
    std::string framesText, seedText, windowText, safeAreaText;
    scene = kestrune::SceneLoader::SceneMainMenu;  // the game starts in the menu
    cli.add_flag("--headless", headless, "Run without a window (fixed 1/60 s steps)");
    cli.add_option("--frames", framesText, "Quit after this many frames (1 or more; default: until closed)")
        ->type_name("N")
        ->check([](const std::string& v) {
            // A check returns an empty string to accept the value; any other text is the error
            // shown to the player.
            long long n = 0;
            return ParseWhole(v, 1, std::numeric_limits<std::int64_t>::max(), n)
                       ? std::string()
                       : "a number of frames is a whole number, 1 or more, not " + v;
        });
    cli.add_option("--screenshot", screenshot, "Write a PNG of the last frame to this file")->type_name("FILE");
    // capture_default_str takes the value scene holds at this point for the help text, so the
    // default must be assigned before.
    cli.add_option("--scene", scene, "Scene to open first: " + JoinNames(scenes))
        ->type_name("NAME")
        ->capture_default_str()
        ->check([scenes](const std::string& v) {
            return std::find(scenes.begin(), scenes.end(), v) != scenes.end()
                       ? std::string()
                       : v + " is not a scene (" + JoinNames(scenes) + ")";
        });
    cli.add_option("--data-dir", dataDir, "Folder for saved data (default: the XDG data folder)")->type_name("DIR");
    cli.add_option("--seed", seedText, "Seed of the shared random generator, 0 to 4294967295, for reproducible runs")
        ->type_name("N")
        ->check([](const std::string& v) {
            long long n = 0;
            return ParseWhole(v, 0, 4294967295LL, n) ? std::string()
                                                     : "a seed is a whole number from 0 to 4294967295, not " + v;
        });
    cli.add_option("--safe-area", safeAreaText,
                   "Safe area in window pixels: x,y,width,height (y from the bottom; width and height above 0)")
        ->type_name("X,Y,W,H")
        ->check([](const std::string& v) {
            // Parsed into a throwaway rectangle just to judge the text; the real conversion
            // follows once the whole command line is accepted.
            engine::Rect r;
            return ParseSafeArea(v, r) ? std::string()
                                       : "expected x,y,width,height, each from 0 to 16384 (width and height above "
                                         "0), not " +
                                             v;
        });
    cli.add_option("--window", windowText,
                   "Window size in points, WxH, each side 100 to 16384 (default: the last run's)")
        ->type_name("WxH")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            return ParseWindow(v, w, h) ? std::string()
                                        : "expected WxH with each side 100 ... 16384, e.g. 540x960, not " + v;
        });
    // excludes and needs look the other option up by name, so --headless has to be added before
    // this one, and --benchmark before the two that need it.
    cli.add_flag("--benchmark", benchmark,
                 "Draw every frame as fast as it goes (no vsync, no sleep, 1/60 s of game time a frame) and print "
                 "the frame times and the main thread's allocations a frame at exit")
        ->excludes("--headless");
    cli.add_option("--record-sdl", recordCalls,
                   "With --benchmark: write the counted frames' SDL calls to this file (for bare_sdl_replay)")
        ->type_name("FILE")
        ->needs("--benchmark");
    cli.add_flag("--benchmark-taps", benchmarkTaps,
                 "With --benchmark: tap the board as a quick player would (the tile the careful bot picks, every 12 "
                 "frames), so the frames are moving ones")
        ->needs("--benchmark");
    cli.add_flag("--clear-save", clearSave, "Delete every saved value (progress, options), then exit");
    cli.add_flag("--yes", assumeYes, "Do not ask for confirmation (with --clear-save)");

    // Success derives from ParseError in CLI11, so its handler must come first, or --help and
    // --version would end with the status for a wrong argument.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --help or --version: their text is the output, so a failed write is a failure.
        (void)cli.exit(e);
        return OutputWritten() ? 0 : 1;
    } catch (const CLI::ParseError& e) {
        (void)cli.exit(e);  // the message, on standard error
        // The library's own exit code is dropped in favour of the single status the help text
        // promises.
        return kExitBadArguments;
    }
    // A --yes left from a clear-save command must not go unnoticed on a game run.
    if (assumeYes && !clearSave) return Fail(kExitBadArguments, "--yes goes with --clear-save only");
    // Each text was checked above, so these conversions hold.
    long long n = 0;
    // Assigned only when given, so an absent option leaves the member at its default.
    if (!framesText.empty() && ParseWhole(framesText, 1, std::numeric_limits<std::int64_t>::max(), n)) frames = n;
    if (!seedText.empty() && ParseWhole(seedText, 0, 4294967295LL, n)) seed = static_cast<std::uint32_t>(n);
    if (!windowText.empty()) (void)ParseWindow(windowText, windowWidth, windowHeight);
    engine::Rect area;
    if (!safeAreaText.empty() && ParseSafeArea(safeAreaText, area)) safeArea = area;
    return std::nullopt;
}

}  // namespace app
