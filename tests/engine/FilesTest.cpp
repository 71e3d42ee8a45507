// The one file reader and the one atomic writer: what is not a regular file is refused without
// blocking, a missing file is told apart from one that cannot be read, and a failed write
// leaves the old file and no temporary behind. The writer replaces regular files only, takes
// names up to the folder's limit, and clears what a killed writer left.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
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

    // The target is a folder: refused, the folder and its contents stay, nothing is left.
    fs::create_directories(dir / "busy.json/inside");
    EXPECT_FALSE(engine::WriteFileAtomically(dir / "busy.json", "x", &error));
    EXPECT_NE(error.find("busy.json: is a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir / "busy.json/inside"));

    // The folder cannot be made: a file stands where it would go.
    EXPECT_FALSE(engine::WriteFileAtomically(dir / "a.json/inner.json", "x", &error));
    EXPECT_NE(error.find("inner.json"), std::string::npos) << error;
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.json", "a.json.tmp", "busy.json"}));
    EXPECT_EQ(ReadFile(dir / "a.json"), "new");
}

// The file type at `p` without following a link, or 0 when nothing is there.
mode_t KindAt(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(Files, WritesOnlyOverARegularFileOrNothing) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder/inside");
    fs::create_symlink("/dev/null", dir / "to-null");
    fs::create_symlink(dir / "folder", dir / "to-folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device node of our own (the null device's numbers) where the system lets us make one.
    const bool madeDevice = ::mknod((dir / "fakenull").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        const char* words;
    };
    const Case cases[] = {
        {"fifo", "is a FIFO, not a regular file"},     {"folder", "is a folder, not a file"},
        {"socket", "is a socket, not a regular file"}, {"fakenull", "is a device, not a regular file"},
        {"to-null", "is a link to a device"},          {"to-folder", "is a link to a folder"},
        {"dangling", "is a link to nothing"},          {"loop-a", "is a link that loops back on itself"},
    };
    const std::vector<std::string> before = ListFolder(dir.path());
    for (const Case& c : cases) {
        if (std::string(c.name) == "fakenull" && !madeDevice) continue;
        const mode_t kind = KindAt(dir / c.name);
        std::string error;
        EXPECT_FALSE(engine::WriteFileAtomically(dir / c.name, "PNG bytes", &error)) << c.name;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("nothing written"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(KindAt(dir / c.name), kind) << c.name << " was replaced";
        EXPECT_EQ(ListFolder(dir.path()), before) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder/inside"));
    ::close(sock);
}

TEST(Files, NamesUpToTheFoldersLimitAreWritten) {
    TempDir dir;
    const long limit = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GE(limit, 255);
    for (const size_t length : {200ul, 228ul, 229ul, 241ul, 250ul, 254ul, 255ul}) {
        // Two names alike but for their last byte get temporaries of their own.
        for (const char last : {'a', 'b'}) {
            const std::string name = std::string(length - 1, 'n') + last;
            std::string error;
            ASSERT_TRUE(engine::WriteFileAtomically(dir / name, "first " + name, &error)) << length << ": " << error;
            ASSERT_TRUE(engine::WriteFileAtomically(dir / name, "second " + name, &error)) << length << ": " << error;
            EXPECT_EQ(ReadFile(dir / name), "second " + name) << length;
        }
        EXPECT_EQ(ListFolder(dir.path()).size(), 2u) << length;
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }
    std::string error;
    EXPECT_FALSE(engine::WriteFileAtomically(dir / std::string(256, 'n'), "x", &error));
    EXPECT_NE(error.find("name is longer than its folder allows"), std::string::npos) << error;
    EXPECT_TRUE(ListFolder(dir.path()).empty());
}

// A process that has ended: its number names no live process until the system hands it out again.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(Files, WhatAKilledWriterLeftIsRemovedAtTheNextWriteOfThatFile) {
    TempDir dir;
    const pid_t ended = EndedProcess();
    const std::string longName = std::string(250, 'n');
    struct Leftover {
        std::string target;  // the file whose temporary it is
        long pid;
        bool removed;  // by the next write of "a.json" and of the long name
    };
    const Leftover leftovers[] = {
        {"a.json", ended, true},
        {"a.json", ::getpid(), true},    // an earlier process of the same number, not a write of ours in flight
        {"a.json", ::getppid(), false},  // its writer still runs
        {longName, ended, true},
        {"b.json", ended, false},  // another file's: left for that file's next write
    };
    for (const Leftover& l : leftovers)
        WriteFile(dir / engine::TemporaryFileName(dir / l.target, l.pid, 7), "half a fi");
    WriteFile(dir / "a.json.tmp", "not a temporary of ours");
    ASSERT_EQ(ListFolder(dir.path()).size(), 6u);
    std::string error;
    ASSERT_TRUE(engine::WriteFileAtomically(dir / "a.json", "new", &error)) << error;
    ASSERT_TRUE(engine::WriteFileAtomically(dir / longName, "new", &error)) << error;
    std::vector<std::string> expected{"a.json", "a.json.tmp", longName};
    for (const Leftover& l : leftovers)
        if (!l.removed) expected.push_back(engine::TemporaryFileName(dir / l.target, l.pid, 7));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListFolder(dir.path()), expected);
    EXPECT_EQ(ReadFile(dir / "a.json"), "new");
    // The content scripts' writer (scripts/kestrune_files.py) names its temporaries the same
    // way (tests/scripts pins the same two), so each cleans up after the other.
    EXPECT_EQ(engine::TemporaryFileName(dir / "a.json", 42, 7), ".a.json.42-7.tmp");
    EXPECT_EQ(engine::TemporaryFileName(dir / std::string(250, 'n'), 42, 7),
              "." + std::string(211, 'n') + "~0cc2566b9cafe80d.42-7.tmp");
}

}  // namespace
