// The one file reader and the one atomic writer: what is not a regular file is refused without
// blocking, a missing file is told apart from one that cannot be read, and a failed write
// leaves the old file and no temporary behind.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "tests/support/TempFiles.h"

namespace {

using engine::FileReadStatus;
using kestrune::test::ListFolder;
using kestrune::test::ReadFile;
using kestrune::test::TempDir;
using kestrune::test::WriteFile;
namespace fs = std::filesystem;

TEST(Files, ReadTellsEveryKindOfPathApart) {
    TempDir dir;
    WriteFile(dir / "ok.json", "{\"a\":1}");
    WriteFile(dir / "big.json", std::string(100, 'x'));
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "ok.json", dir / "link-to-ok");
    struct Case {
        std::string name;
        FileReadStatus status;
        const char* words;
    };
    const Case cases[] = {
        {"ok.json", FileReadStatus::Ok, ""},
        {"link-to-ok", FileReadStatus::Ok, ""},
        {"missing", FileReadStatus::Missing, "does not exist"},
        {"big.json", FileReadStatus::TooLarge, "too large (100 bytes; at most 64)"},
        {"folder", FileReadStatus::NotRegular, "is a folder"},
        {"fifo", FileReadStatus::NotRegular, "is a FIFO"},    // would block forever if opened plainly
        {"zero", FileReadStatus::NotRegular, "is a device"},  // would never end
        {"dangling", FileReadStatus::Failed, "link to a file that does not exist"},
        {"loop-a", FileReadStatus::Failed, "loops"},
    };
    for (const Case& c : cases) {
        std::string out = "previous";
        const engine::FileReadResult r = engine::ReadRegularFile(dir / c.name, out, 64);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.words), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(out, r.ok() ? "{\"a\":1}" : "") << c.name;
    }
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNothingElse) {
    TempDir dir;
    const fs::path target = dir / "sub/settings.json";
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(target, "first", &error)) << error;
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(engine::WriteFileAtomically(target, "second", &error)) << error;
    EXPECT_EQ(ReadFile(target), "second");
    EXPECT_EQ(ListFolder(dir / "sub"), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Files, ALinkToAFileIsWrittenThrough) {
    TempDir dir;
    WriteFile(dir / "dotfiles/settings.json", "old");
    fs::create_symlink(dir / "dotfiles/settings.json", dir / "settings.json");
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "settings.json", "new", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json"));
    EXPECT_EQ(ReadFile(dir / "dotfiles/settings.json"), "new");
    EXPECT_EQ(ListFolder(dir / "dotfiles"), std::vector<std::string>{"settings.json"});
}

TEST(Files, FailedWriteKeepsTheOldFileAndNoTemporary) {
    TempDir dir;
    // The old fixed temporary name taken by a folder no longer blocks saving.
    WriteFile(dir / "a.json", "old");
    fs::create_directories(dir / "a.json.tmp");
    std::string error;
    EXPECT_TRUE(engine::WriteFileAtomically(dir / "a.json", "new", &error)) << error;
    EXPECT_EQ(ReadFile(dir / "a.json"), "new");

    // The target is a folder: the rename fails, the folder and its contents stay, nothing is left.
    fs::create_directories(dir / "busy.json/inside");
    EXPECT_FALSE(engine::WriteFileAtomically(dir / "busy.json", "x", &error));
    EXPECT_NE(error.find("busy.json: cannot replace the file"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir / "busy.json/inside"));

    // The folder cannot be made: a file stands where it would go.
    EXPECT_FALSE(engine::WriteFileAtomically(dir / "a.json/inner.json", "x", &error));
    EXPECT_NE(error.find("inner.json"), std::string::npos) << error;
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.json", "a.json.tmp", "busy.json"}));
    EXPECT_EQ(ReadFile(dir / "a.json"), "new");
}

}  // namespace
