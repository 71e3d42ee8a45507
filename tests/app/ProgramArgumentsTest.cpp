// The kestrune program's command line, run as a player or a script runs it: every wrong argument
// exits 2 with a message naming it and touches nothing; --help and --version print and exit 0,
// or 1 when their output cannot be written; a game without its content says where it looked,
// exits 1 and writes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFiles.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

class ProgramArguments : public ::testing::Test {
protected:
    // Runs `program` with `args` in the shell (`redirect` after the output captures, so it can
    // take over standard output); `env` goes before it. A run that does not end is cut at 60 s.
    ProgramRun Run(const std::string& args, const std::string& redirect = "", const std::string& env = "",
                   const std::string& program = KESTRUNE_EXE) {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        const std::string command = env + " timeout 60 '" + program + "' " + args + " >'" + out.string() + "' 2>'" +
                                    err.string() + "' " + redirect;
        const int raw = std::system(command.c_str());
        ProgramRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    std::string DataDir() { return " --data-dir '" + (dir / "data").string() + "'"; }
    TempDir dir;
};

TEST_F(ProgramArguments, WrongArgumentsExit2WithTheirMessageAndTouchNothing) {
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"--frames -5", "--frames: a number of frames is a whole number, 1 or more, not -5"},
        {"--headless --frames -1", "not -1"},
        {"--frames 0", "1 or more, not 0"},
        {"--frames 2.5", "not 2.5"},
        {"--frames 99999999999999999999", "not 99999999999999999999"},
        {"--seed -1", "--seed: a seed is a whole number from 0 to 4294967295, not -1"},
        {"--seed 4294967296", "not 4294967296"},
        {"--seed 7x", "not 7x"},
        {"--scene Nowhere", "--scene: Nowhere is not a scene (ArrangeLevels,"},
        {"--window 50x960", "--window: expected WxH with each side 100 ... 16384"},
        {"--window 540x960x", "not 540x960x"},
        {"--window 99999999999x960", "not 99999999999x960"},
        {"--safe-area 0,0,540", "--safe-area: expected x,y,width,height"},
        {"--safe-area 0,0,-540,960", "not 0,0,-540,960"},
        {"--safe-area 0,0,nan,960", "not 0,0,nan,960"},
        {"--safe-area 0,0,0,960", "not 0,0,0,960"},
        {"--yes", "--yes goes with --clear-save only"},
        {"--benchmark --headless", "excludes --"},
        {"--record-sdl calls.sdltrace", "--record-sdl requires --benchmark"},
        {"--benchmark-taps", "--benchmark-taps requires --benchmark"},
        {"--bogus", "--bogus"},
        {"Gameplay", "Gameplay"},
        {"--frames", "--frames"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = Run(c.args + DataDir());
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.rfind("kestrune: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.args << ": the data folder was made";
    }
}

TEST_F(ProgramArguments, HelpAndVersionAreOutputThatMustBeWritten) {
    const ProgramRun version = Run("--version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string("kestrune (Kestrune Tiles) ") + KESTRUNE_VERSION + "\n");
    const ProgramRun help = Run("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    for (const char* option : {"--version", "--frames N", "--seed N", "--scene NAME", "Exit status:"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option << "\n" << help.out;
    struct Case {
        std::string args;
        int status;
    } full[] = {{"--help", 1}, {"--version", 1}, {"--clear-save --yes" + DataDir(), 1}};
    for (const Case& c : full) {
        const ProgramRun r = Run(c.args, ">/dev/full");
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find("kestrune: standard output could not be written"), std::string::npos)
            << c.args << ": " << r.err;
    }
}

// Runs that get past the command line: the control row runs, and the ones without a catalogue
// (a program built or copied outside the tree, a wrong $KESTRUNE_ASSET_ROOT) stop with status 1
// before anything is opened, saying where they looked. A catalogue that cannot be read stops
// the run too, before its first frame (a new player's fresh record is stored by then).
TEST_F(ProgramArguments, AGameWithoutItsCatalogueSaysWhereItLookedAndStops) {
    const fs::path away = dir / "away", bin = away / "bin";
    fs::create_directories(bin);
    // The program where no Assets/ lies above it: a hard link keeps its own place for
    // /proc/self/exe; a copy serves where the temporary folder is on another file system.
    std::error_code ec;
    fs::create_hard_link(KESTRUNE_EXE, bin / "kestrune", ec);
    if (ec) fs::copy_file(KESTRUNE_EXE, bin / "kestrune");
    WriteFile(dir / "broken" / "Assets" / "_Kestrune" / "Catalogue.json", "{\"chapterInfos\": [");
    fs::create_directories(dir / "empty");

    const std::string unset = "cd '" + bin.string() + "' && env -u KESTRUNE_ASSET_ROOT";
    struct Case {
        std::string env, program;
        int status;
        bool dataFolderMade;
        std::string message;
    } cases[] = {
        {"env -u KESTRUNE_ASSET_ROOT", KESTRUNE_EXE, 0, true, ""},
        {unset, (bin / "kestrune").string(), 1, false,
         "kestrune: no game content: Assets/_Kestrune/Catalogue.json is in none of the places looked in:\n  " +
             (away / "share" / "kestrune").string() + " (beside the installed program)\n  " + bin.string() +
             " and the folders above it (the program's folder)\n  " + bin.string() +
             " and the folders above it (the working folder)\n"},
        {"KESTRUNE_ASSET_ROOT='" + (dir / "empty").string() + "'", KESTRUNE_EXE, 1, false,
         (dir / "empty").string() + " ($KESTRUNE_ASSET_ROOT)"},
        {"KESTRUNE_ASSET_ROOT='" + (dir / "broken").string() + "'", KESTRUNE_EXE, 1, true,
         "Assets/_Kestrune/Catalogue.json gave no chapters to play"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        const ProgramRun r = Run("--headless --frames 2" + DataDir(), "", c.env, c.program);
        EXPECT_EQ(r.status, c.status) << c.env << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.env << ": " << r.err;
        EXPECT_EQ(fs::exists(dir / "data"), c.dataFolderMade) << c.env << ": " << r.err;
        EXPECT_EQ(r.err.find("nothing to play"), std::string::npos) << c.env << ": it ran on empty:\n" << r.err;
    }
}

}  // namespace
}  // namespace kestrune::test
