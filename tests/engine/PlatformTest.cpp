// Localization term table, the main-thread queue fed from another thread, file and folder locks.
#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

#include "engine/platform/FileLock.h"
#include "tests/support/TempFiles.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Localization.h"

using namespace engine;

// The first row gives the display names and the row with the empty key gives the codes, so `fr` is
// shown as French. With no language chosen the first column is current, here `en`.
TEST(LocalizationTest, TranslatesFromTheTableWithCodesAndFallbacks) {
    CsvLocalization loc;
    ASSERT_TRUE(
        loc.LoadFromText("Key,English,French\n,en,fr\nMenu/Play,Play,Jouer\n"
                         "Quote,\"Say \"\"hi\"\", friend\",\n"));
    EXPECT_EQ(loc.CurrentLanguageCode(), "en");
    EXPECT_EQ(loc.Translate("Menu/Play"), "Play");
    EXPECT_EQ(loc.Translate("Quote"), "Say \"hi\", friend");
    ASSERT_TRUE(loc.SetLanguage("fr"));
    EXPECT_EQ(loc.Translate("Menu/Play"), "Jouer");
    EXPECT_EQ(loc.Translate("Quote"), "Say \"hi\", friend");  // empty cell: first language
    EXPECT_EQ(loc.DisplayName("fr"), "French");
    // An unknown code is refused and leaves the chosen language in place; it does not fall back to
    // the first one.
    EXPECT_FALSE(loc.SetLanguage("xx"));
    EXPECT_EQ(loc.CurrentLanguageCode(), "fr");
    ScopedLogCapture log;
    // A term the table lacks comes back as its own key. Asking twice must log it once, so a label
    // drawn again and again does not flood the log.
    EXPECT_EQ(loc.Translate("Missing/Term"), "Missing/Term");
    EXPECT_EQ(loc.Translate("Missing/Term"), "Missing/Term");
    EXPECT_EQ(log.sink().Count("Missing/Term"), 1);
}

TEST(LocalizationTest, EmptyTableIsAnError) {
    CsvLocalization loc;
    ScopedLogCapture log;
    EXPECT_FALSE(loc.LoadFromText("", "empty.csv"));
    EXPECT_TRUE(log.sink().Contains("empty.csv", LogLevel::Error));
}

TEST(MainThreadQueueTest, WorkFromOtherThreadsRunsOnDrainAndFailuresAreLogged) {
    MainThreadQueue q;
    int sum = 0;
    std::thread t([&] {
        // The tasks touch `sum` without a lock because Post only queues them: they run inside
        // Drain, on this thread. The join before it ensures that all are queued by then, and 1 + 2
        // + ... + 100 gives 5050.
        for (int i = 1; i <= 100; ++i) q.Post([&sum, i] { sum += i; });
        q.Post([] { throw std::runtime_error("bad work"); });
    });
    t.join();
    // The capture starts after the posting thread has ended, so the error it sees comes from
    // Drain, which catches the exception and goes on to empty the queue.
    ScopedLogCapture log;
    q.Drain();
    EXPECT_EQ(sum, 5050);
    EXPECT_TRUE(log.sink().Contains("bad work", LogLevel::Error));
    EXPECT_TRUE(q.Empty());
}

TEST(FileLockTest, OneHolderAtATimeForFilesAndFolders) {
    kestrune::test::TempDir dir;
    for (const std::filesystem::path& path : {dir / "some.lock", dir.path()}) {
        FileLock first = FileLock::TryLock(path);
        ASSERT_TRUE(first.held()) << path << ": " << first.problem();
        // The second attempt comes from the same process and must still be refused, so two holders
        // inside one program exclude each other as well.
        const FileLock second = FileLock::TryLock(path);
        EXPECT_EQ(second.status(), FileLock::Status::Busy) << path;
        EXPECT_EQ(second.problem(), "is held by another process");
        FileLock moved = std::move(first);  // the lock goes with the object
        EXPECT_EQ(FileLock::TryLock(path).status(), FileLock::Status::Busy) << path;
        moved.Release();
        EXPECT_TRUE(FileLock::TryLock(path).held()) << path;
    }
    // A FIFO where the lock file goes is no lock, and opening it does not wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo.lock").c_str(), 0600), 0);
    const FileLock fifo = FileLock::TryLock(dir / "fifo.lock");
    EXPECT_EQ(fifo.status(), FileLock::Status::Failed);
    EXPECT_EQ(fifo.problem(), "is not a regular file");
    // The data folder's lock is made with its folder and names its holder.
    const FileLock data = FileLock::LockDataFolder(dir / "new/data");
    ASSERT_TRUE(data.held()) << data.problem();
    const FileLock again = FileLock::LockDataFolder(dir / "new/data");
    // The holder is this test itself, hence its own process id in the message, where the plain
    // TryLock above gives none.
    EXPECT_EQ(again.problem(), "is held by process " + std::to_string(::getpid()));
}
