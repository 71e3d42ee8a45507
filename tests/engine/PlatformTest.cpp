// Localization term table, the main-thread queue fed from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/Localization.h"

using namespace engine;

TEST(LocalizationTest, TranslatesFromTheTableWithCodesAndFallbacks) {
    CsvLocalization loc;
    // The first row holds the display names, the second the language codes, and the first column
    // the keys. The Quote row has a comma and doubled quotes inside a quoted cell, and its French
    // cell is empty.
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
    // A refused code leaves the language as it was, here "fr".
    EXPECT_FALSE(loc.SetLanguage("xx"));
    EXPECT_EQ(loc.CurrentLanguageCode(), "fr");
    ScopedLogCapture log;
    EXPECT_EQ(loc.Translate("Missing/Term"), "Missing/Term");
    EXPECT_EQ(loc.Translate("Missing/Term"), "Missing/Term");
    // An unknown term comes back as its own key. It is asked for twice but logged once.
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
        // i is copied into each piece of work, while sum is only touched during Drain on this
        // thread, so it needs no lock.
        for (int i = 1; i <= 100; ++i) q.Post([&sum, i] { sum += i; });
        q.Post([] { throw std::runtime_error("bad work"); });
    });
    // Joining first makes sure all the work is queued before Drain, which then adds 1 to 100 for
    // 5050.
    t.join();
    ScopedLogCapture log;
    q.Drain();
    EXPECT_EQ(sum, 5050);
    EXPECT_TRUE(log.sink().Contains("bad work", LogLevel::Error));
    EXPECT_TRUE(q.Empty());
}
