// The settings file: round trip, atomic replacement, and an unreadable file kept aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named after the test, so that tests running side by side do
// not share files. `file` is only a path at first: a store opened on it finds nothing until the
// test or a save creates it.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kestrune-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left under the same name, since TearDown did not run
        // then.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads the raw bytes past the store, so a test can tell what is on disk from what a store
    // holds in memory. A file that cannot be opened reads as an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir, file;
};

TEST_F(SettingsStoreTest, RoundTripKeepsEveryKindOfValue) {
    {
        JsonFileSettingsStore s(file);
        s.SetInt("NUMOFLEVELPLAYED1", 7);
        s.SetFloat("volume", 0.25f);
        s.SetString("Data", R"({"a":1,"odd \"key\"":"\n"})");
        ASSERT_TRUE(s.Save());
    }
    // A second store on the same path: its values can only come from the file, as the first store
    // is gone with its scope.
    JsonFileSettingsStore s(file);
    EXPECT_EQ(s.GetInt("NUMOFLEVELPLAYED1"), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("volume"), 0.25f);
    EXPECT_EQ(s.GetString("Data"), R"({"a":1,"odd \"key\"":"\n"})");
    EXPECT_TRUE(s.HasKey("Data"));
    EXPECT_EQ(s.GetInt("missing", -3), -3);
    EXPECT_EQ(s.GetInt("Data", 9), 9);  // wrong type reads as the default
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Data"));
}

TEST_F(SettingsStoreTest, CrashBeforeRenameLeavesThePreviousFileIntact) {
    {
        JsonFileSettingsStore s(file);
        s.SetInt("level", 3);
        ASSERT_TRUE(s.Save());
    }
    const std::string before = Read(file);
    // A crash after the temporary file was (partly) written and before the rename: the
    // temporary is left behind, half written.
    {
        // On a path, `+=` appends to the file name without a separator, giving `settings.json.tmp`
        // beside the file. It works on a copy, so `file` itself stays as it is.
        std::ofstream tmp(fs::path(file) += ".tmp");
        tmp << "{\"level\": 9, \"trunc";
    }
    EXPECT_EQ(Read(file), before);
    JsonFileSettingsStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("level"), 3);
    // The next save is not disturbed by the leftover and leaves no temporary file of its own.
    reloaded.SetInt("level", 4);
    ASSERT_TRUE(reloaded.Save());
    std::vector<std::string> names;
    // A folder is listed in no fixed order, hence the sort. The `.tmp` in the expected list is the
    // leftover made above; a temporary of the save's own would show up as a third name.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.tmp"}));
    EXPECT_EQ(JsonFileSettingsStore(file).GetInt("level"), 4);
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    // Three ways to be unreadable: broken syntax, valid JSON whose top level is not an object, and
    // an empty file.
    for (const char* bad : {"{not json", "[1,2,3]", ""}) {
        {
            std::ofstream o(file);
            o << bad;
        }
        // Removes the copy of the round before, so that each round gets the plain `.corrupt` name;
        // with that name taken, the next copy would be numbered.
        fs::remove(fs::path(file) += ".corrupt");
        ScopedLogCapture log;
        JsonFileSettingsStore s(file);
        EXPECT_FALSE(s.HasKey("anything"));
        EXPECT_TRUE(log.sink().Contains(".corrupt", LogLevel::Error)) << bad;
        EXPECT_EQ(Read(fs::path(file) += ".corrupt"), bad);
        s.SetInt("fresh", 1);
        ASSERT_TRUE(s.Save());
        // Read once more after the save, which must have made a new settings file and left the
        // copy alone.
        EXPECT_EQ(Read(fs::path(file) += ".corrupt"), bad);
    }
}

TEST_F(SettingsStoreTest, SaveIntoAnUnwritableFolderFailsAndSaysSo) {
    fs::path blocked = dir / "blocked";
    { std::ofstream o(blocked); }  // a file where a folder would have to be
    // A path below a regular file fails for root too, whom permission bits would not stop. The log
    // is captured only after the store is built, so the error found comes from Save.
    JsonFileSettingsStore s(blocked / "settings.json");
    ScopedLogCapture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.sink().Contains("Cannot", LogLevel::Error));
}

TEST_F(SettingsStoreTest, FilesBeyondTheBoundsAreKeptAsideInNumberedCopies) {
    // 100,000 levels deep would overflow the writer's stack at the first save.
    const std::string deep = "{\"Data\":\"x\",\"extra\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // One input too deep, one malformed, and one a single byte over the size limit.
    const std::string bad[] = {deep, "{not json", std::string(JsonFileSettingsStore::kMaxBytes + 1, ' ')};
    for (size_t i = 0; i < std::size(bad); ++i) {
        { std::ofstream(file) << bad[i]; }
        ScopedLogCapture log;
        JsonFileSettingsStore s(file);
        EXPECT_FALSE(s.HasKey("Data")) << i;
        // Unlike the test above, nothing is removed between rounds, so the names count up: i = 0
        // gives `.corrupt`, i = 1 gives `.corrupt.2` and i = 2 gives `.corrupt.3`.
        const fs::path kept = fs::path(file) +=
            (i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i + 1));
        EXPECT_EQ(s.keptAside(), kept) << i;
        EXPECT_TRUE(log.sink().Contains(kept.filename().string(), LogLevel::Error)) << i;
        // The store stays usable after setting the bad file aside. The next round then writes its
        // bad text over this fresh file.
        s.SetString("Data", "fresh");
        ASSERT_TRUE(s.Save()) << i;
    }
    // No copy covered an earlier one.
    EXPECT_EQ(Read(fs::path(file) += ".corrupt"), deep);
    EXPECT_EQ(Read(fs::path(file) += ".corrupt.2"), "{not json");
    EXPECT_EQ(fs::file_size(fs::path(file) += ".corrupt.3"), JsonFileSettingsStore::kMaxBytes + 1);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    struct Case {
        const char* what;
        // Puts something other than a regular file at `file`. The body runs in a function without
        // a result, as ASSERT_EQ needs; a failure there leaves only that function, not the test.
        std::function<void()> make;
        const char* words;
    };
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is a FIFO"},
        {"device", [&] { fs::create_symlink("/dev/zero", file); }, "is a device"},
        {"dangling link", [&] { fs::create_symlink(dir / "elsewhere.json", file); },
         "link to a file that does not exist"},
        {"link loop", [&] { fs::create_symlink(file, file); }, "loops"},
        {"folder", [&] { fs::create_directories(file / "inside"); }, "is a folder"},
    };
    for (const Case& c : cases) {
        // Takes away the last case's object: a link is removed without touching its target, and
        // the folder goes with its contents.
        fs::remove_all(file);
        c.make();
        // Looks at the link itself rather than its target, so a dangling or looping link has a
        // type to compare after the refused save.
        const auto before = fs::symlink_status(file).type();
        ScopedLogCapture log;
        JsonFileSettingsStore s(file);
        EXPECT_TRUE(log.sink().Contains(c.words, LogLevel::Error)) << c.what;
        EXPECT_TRUE(log.sink().Contains("will not save", LogLevel::Error)) << c.what;
        EXPECT_FALSE(s.saveRefusal().empty()) << c.what;
        s.SetString("Data", "fresh");
        EXPECT_FALSE(s.Save()) << c.what;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt")) << c.what;
    }
}

TEST_F(SettingsStoreTest, AFileWithoutReadPermissionIsReportedAndKept) {
    // Permission bits do not hold root back, so the read would succeed and there would be nothing
    // to report.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    { std::ofstream(file) << R"({"Data":"progress"})"; }
    ::chmod(file.c_str(), 0200);
    ScopedLogCapture log;
    JsonFileSettingsStore s(file);
    ::chmod(file.c_str(), 0600);
    EXPECT_TRUE(log.sink().Contains("Permission denied", LogLevel::Error));
    EXPECT_FALSE(log.sink().Contains("JSON", LogLevel::Error));
    // The file is readable and writable again by now, yet the save is refused: the failed load
    // decides that, so the progress the store never saw is not replaced.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(Read(file), R"({"Data":"progress"})");
    EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt"));
}

// Makes renaming inside `folder` fail: the immutable flag for root (who may rename anywhere), a
// read-only folder for everybody else. Undone when it goes.
class FrozenFolder {
public:
    // Tries the immutable flag first and falls back to the folder's mode when the flags cannot be
    // read or set, as on a file system without them or without the privilege.
    explicit FrozenFolder(const fs::path& folder) : folder_(folder) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Added to the flags just read, because the set call replaces them all and would drop
            // the others.
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
        if (!immutable_) ::chmod(folder.c_str(), 0555);
    }
    // The flag has to go before the chmod, since an immutable folder refuses a change of mode. As
    // a local of the test this runs before TearDown, which could not empty a frozen folder.
    ~FrozenFolder() {
        if (immutable_) {
            const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(folder_.c_str(), 0755);
    }
    // Whether a rename inside the folder really fails now.
    [[nodiscard]] bool Works() const {
        // Tries a real rename, so `settings.json` must exist beforehand: a missing file would fail
        // too and look like a frozen folder. If the rename succeeds it is undone, and the
        // successful second call leaves `ec` clear, so the result is false.
        const fs::path probe = folder_ / "probe";
        std::error_code ec;
        fs::rename(folder_ / "settings.json", probe, ec);
        if (!ec) fs::rename(probe, folder_ / "settings.json", ec);
        return static_cast<bool>(ec);
    }

private:
    fs::path folder_;
    bool immutable_ = false;
};

TEST_F(SettingsStoreTest, AnUnreadableFileThatCannotBeMovedAsideIsReportedAndKept) {
    { std::ofstream(file) << "{broken"; }
    // Comes after the file is written, as a frozen folder takes no new files, and before the store
    // is built, whose attempt to move the file aside has to fail.
    FrozenFolder frozen(dir);
    if (!frozen.Works()) GTEST_SKIP() << "cannot make renaming fail here";
    ScopedLogCapture log;
    JsonFileSettingsStore s(file);
    EXPECT_TRUE(log.sink().Contains("moving it aside failed", LogLevel::Error));
    EXPECT_FALSE(log.sink().Contains("kept as", LogLevel::Error));
    // With no copy made there is no path to report, and the save must be refused, because the
    // broken file is still the only record.
    EXPECT_TRUE(s.keptAside().empty());
    s.SetString("Data", "fresh");
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(Read(file), "{broken");
}

TEST_F(SettingsStoreTest, TypedReadsOfNumbersOutOfRangeGiveTheDefault) {
    {
        // The two raw strings join into one JSON object.
        std::ofstream(file) << R"({"huge":1e20,"unsignedHuge":3000000000,"low":-2147483649,"big":1e300,)"
                            << R"("decimal":2.75,"edge":2147483647,"negEdge":-2147483648.5})";
    }
    JsonFileSettingsStore s(file);
    struct Case {
        const char* key;
        int asInt;
    };
    // 3000000000 lies above the largest int, 2147483647, and -2147483649 one below the smallest,
    // so both give the default -1. Fractions are cut toward zero: 2.75 reads as 2, and
    // -2147483648.5 becomes -2147483648, which still fits.
    for (Case c : {Case{"huge", -1}, Case{"unsignedHuge", -1}, Case{"low", -1}, Case{"big", -1}, Case{"decimal", 2},
                   Case{"edge", 2147483647}, Case{"negEdge", -2147483648}})
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt) << c.key;
    // The range depends on the type asked for: 1e300 is beyond a float as well, while 1e20 fits a
    // float though not an int.
    EXPECT_EQ(s.GetFloat("big", -1.f), -1.f);
    EXPECT_FLOAT_EQ(s.GetFloat("huge", -1.f), 1e20f);
    EXPECT_EQ(s.DescribeValue("big").json, "1e+300");
    EXPECT_EQ(s.DescribeValue("big").kind, "a number");
}

}  // namespace

// A save of unchanged values is not written again, but a file changed or removed from outside
// since the last save is always written back: the record on disk is never left behind.
TEST_F(SettingsStoreTest, AnUnchangedSaveStillRestoresAFileChangedOrRemovedFromOutside) {
    JsonFileSettingsStore s(file);
    s.SetString("Data", "progress");
    ASSERT_TRUE(s.Save());
    const std::string saved = Read(file);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Read(file), saved);

    fs::remove(file);
    // No value has changed since the last save, so a store that compared only its own values would
    // skip this write and leave no file.
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Read(file), saved);

    { std::ofstream(file) << R"({"Data":"other"})"; }
    // The store's own values win: it neither reads the foreign file back in nor merges it.
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(Read(file), saved);

    s.SetString("Data", "more progress");
    ASSERT_TRUE(s.Save());
    JsonFileSettingsStore reloaded(file);
    EXPECT_EQ(reloaded.GetString("Data", ""), "more progress");
}

TEST_F(SettingsStoreTest, ValuesSavedAsTheyWereLoadedAreNotWrittenAgain) {
    // Written by hand (spacing the store would not write): the file stays byte for byte.
    const std::string hand = "{ \"Data\" : \"progress\",\n  \"Volume\": 3 }\n";
    { std::ofstream(file) << hand; }
    // The time is compared as well as the bytes, to catch a rewrite that happens to produce the
    // same text.
    const auto before = fs::last_write_time(file);
    {
        JsonFileSettingsStore s(file);
        ASSERT_TRUE(s.Save());
        s.SetInt("Volume", 3);  // the same value again
        ASSERT_TRUE(s.Save());
    }
    EXPECT_EQ(Read(file), hand);
    EXPECT_EQ(fs::last_write_time(file), before);

    // A change is written; so is the same text over a file changed from outside since the load.
    {
        JsonFileSettingsStore s(file);
        s.SetInt("Volume", 4);
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(JsonFileSettingsStore(file).GetInt("Volume"), 4);
    }
    {
        // Loads Volume 4 and progress, then the file is replaced behind its back. Nothing is set,
        // yet the save must put both loaded values back.
        JsonFileSettingsStore s(file);
        { std::ofstream(file) << R"({"Data":"other"})"; }
        ASSERT_TRUE(s.Save());
        EXPECT_EQ(JsonFileSettingsStore(file).GetInt("Volume"), 4);
        EXPECT_EQ(JsonFileSettingsStore(file).GetString("Data", ""), "progress");
    }
}

// The cache of what can be fetched again lies in the XDG cache folder beside the usual data
// folder, and inside a data folder the run chose itself.
TEST(CacheDirectory, XdgCacheForTheUsualDataFolderAndTheFolderItselfOtherwise) {
    // A null pointer stands for a variable that is not set, an empty string for one set to
    // nothing; both lead to the default folders.
    struct Case {
        const char* home;
        const char* xdgData;
        const char* xdgCache;
        const char* dataDir;
        const char* cache;
    };
    // What counts as the usual folder follows XDG_DATA_HOME: with `/d` there, `/d/kestrune` is
    // usual, while the folder under the home counts as chosen and keeps its cache inside. A
    // trailing slash makes no difference.
    const Case cases[] = {
        {"/home/p", nullptr, nullptr, "/home/p/.local/share/kestrune", "/home/p/.cache/kestrune"},
        {"/home/p", nullptr, "/tmp/c", "/home/p/.local/share/kestrune/", "/tmp/c/kestrune"},
        {"/home/p", "/d", "/c", "/d/kestrune", "/c/kestrune"},
        {"/home/p", "/d", "/c", "/home/p/.local/share/kestrune", "/home/p/.local/share/kestrune/cache"},
        {"/home/p", "", "", "/home/p/.local/share/kestrune", "/home/p/.cache/kestrune"},  // empty: not set
        {"/home/p", nullptr, nullptr, "/tmp/test-run", "/tmp/test-run/cache"},
        {nullptr, nullptr, nullptr, ".kestrune", ".kestrune/cache"},
    };
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    // Copies, because setenv may invalidate the pointers getenv returned. An optional without a
    // value remembers that the variable was not set, which differs from empty.
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    for (const Case& c : cases) {
        const char* values[] = {c.home, c.xdgData, c.xdgCache};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) ::setenv(names[i], values[i], 1);
            else ::unsetenv(names[i]);
        }
        EXPECT_EQ(engine::CacheDirectoryFor(c.dataDir), std::filesystem::path(c.cache)) << c.dataDir;
    }
    // The environment belongs to the whole process, so it is put back for later tests. The EXPECT
    // above does not leave the test on a failure, so this is reached then too.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) ::setenv(names[i], saved[i]->c_str(), 1);
        else ::unsetenv(names[i]);
    }
}
