// The play session's decisions, driven directly: the tap guard, the pause around a landing (the
// seventh tile in flight when the pause opens), the help items' answers from their stocks, the
// revival, and the progress a won level makes in the chapters' records. A row per case.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/model/LevelProgress.h"
#include "gameplay/model/PlaySession.h"
#include "tests/gameplay/RowBoard.h"

namespace kestrune {
namespace {

using test::Frames;
using test::kFrame;
using test::Row;

using Result = RulesModel::Result;
using Answer = PlaySession::HelpAnswer;

// Drives a play session on one-row boards and checks what it decides, with no scene involved. Each
// session test builds its own board through Row, taps tiles by index and moves time on with
// Frames, since a tapped tile lands only as the session is advanced. The results are read back
// from outcome(), inPlay(), the caller's stock and the event list, which is tallied here by kind.
// The chapter progress test needs no session: it runs RecordWin over plain records and compares
// them whole.
int Count(const PlaySession& s, RulesEventKind kind) {
    int n = 0;
    for (const RulesEvent& e : s.events()) n += e.kind == kind ? 1 : 0;
    return n;
}

TEST(PlaySession, ThePauseOverTheLosingTileInFlightLosesOnResume) {
    struct Case {
        const char* what;
        std::vector<int> types;  // tapped left to right; the last flies when the pause comes
        double pauseAfter;       // seconds into its flight
        bool lostOnResume;
    } cases[] = {
        {"the losing tile lands behind the pause screen", {1, 2, 3, 4}, 0.1, true},
        {"the pause opens just before the losing tile lands", {1, 2, 3, 4}, 0.35, true},
        {"a triple lands behind the pause screen", {1, 2, 1, 1}, 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bar holds 4, so types 1, 2, 3, 4 fill it with no triple and lose, while 1, 2, 1, 1
        // clears a triple and leaves one tile.
        PlaySession s = Row<PlaySession>(c.types, 4);
        const int last = static_cast<int>(c.types.size()) - 1;
        for (int i = 0; i < last; ++i) {
            ASSERT_EQ(s.Tap(i), Result::Done);
            // Half a second lets this tile land before the next tap, so only the last one is still
            // flying at the pause.
            Frames(s, 0.5);
        }
        ASSERT_EQ(s.Tap(last), Result::Done);
        Frames(s, c.pauseAfter);
        s.Pause();
        EXPECT_FALSE(s.inPlay());
        // Time keeps being advanced during the pause, far longer than the flight needs, so a loss
        // declared too early would show in the next check.
        Frames(s, 2.0);
        EXPECT_EQ(s.outcome(), PlaySession::Outcome::Playing) << "no loss behind the pause screen";
        s.Resume();
        Frames(s, kFrame);
        EXPECT_EQ(s.outcome(), c.lostOnResume ? PlaySession::Outcome::Lost : PlaySession::Outcome::Playing)
            << "bar " << s.rules().bar().size() << "/" << s.rules().maxTile();
        // The test clears no events, so the tally covers the whole session: 1 also rules out a
        // loss reported twice.
        EXPECT_EQ(Count(s, RulesEventKind::Lost), c.lostOnResume ? 1 : 0);
        EXPECT_EQ(s.inPlay(), !c.lostOnResume);
    }
}

TEST(PlaySession, NothingIsAcceptedWhilePausedAndAnEndedLevelStaysEnded) {
    // Five tiles for a bar of 4: the fifth stays on the board after the loss, so its refused tap
    // can only come from the session being out of play.
    PlaySession s = Row<PlaySession>({1, 2, 3, 4, 5}, 4);
    s.Pause();
    EXPECT_EQ(s.Tap(0), Result::NotInPlay);
    std::int32_t stock = 3;
    EXPECT_EQ(s.UseHelpItem(HelpItemType::Hint, stock), Answer::Refused);
    EXPECT_EQ(stock, 3);
    s.Resume();
    EXPECT_EQ(s.Tap(0), Result::Done);

    // Lost, then paused and resumed (the pause opened over the lose screen): still lost, out of
    // play, until the revival.
    for (int i = 1; i < 4; ++i) ASSERT_EQ(s.Tap(i), Result::Done);
    // The four taps came without a frame between them; this second lets all of them land and the
    // loss settle.
    Frames(s, 1.0);
    ASSERT_EQ(s.outcome(), PlaySession::Outcome::Lost);
    s.Pause();
    s.Resume();
    EXPECT_FALSE(s.inPlay());
    EXPECT_EQ(s.Tap(4), Result::NotInPlay);
    s.Revive();
    EXPECT_TRUE(s.inPlay());
    EXPECT_EQ(s.outcome(), PlaySession::Outcome::Playing);

    s.End();
    EXPECT_FALSE(s.inPlay());
    s.Pause();
    s.Resume();
    EXPECT_FALSE(s.inPlay()) << "a resume gives no play back to an ended level";
}

TEST(PlaySession, HelpItemsAnswerFromTheirStocks) {
    struct Case {
        const char* what;
        HelpItemType type;
        std::int32_t stock;
        bool picked;  // one tile in the bar first (something to undo)
        // Set after the pick and the shuffle, because both need a session in play.
        bool paused;
        bool helpRunning;  // a shuffle runs when the item is asked for
        Answer answer;
        // The stock is passed by reference and drops by one only on Done; Refused and OfferNeeded
        // leave it as it was.
        std::int32_t stockAfter;
    } cases[] = {
        {"undo", HelpItemType::Undo, 2, true, false, false, Answer::Done, 1},
        {"undo, nothing to undo", HelpItemType::Undo, 2, false, false, false, Answer::Refused, 2},
        {"undo, empty stock: offered even out of play", HelpItemType::Undo, 0, true, true, false, Answer::OfferNeeded,
         0},
        {"undo while another item runs", HelpItemType::Undo, 2, true, false, true, Answer::Refused, 2},
        {"hint", HelpItemType::Hint, 1, false, false, false, Answer::Done, 0},
        {"hint, empty stock", HelpItemType::Hint, 0, false, false, false, Answer::OfferNeeded, 0},
        {"hint, empty stock, paused: not offered", HelpItemType::Hint, 0, false, true, false, Answer::Refused, 0},
        {"hint while another item runs", HelpItemType::Hint, 1, false, false, true, Answer::Refused, 1},
        {"shuffle", HelpItemType::Shuffle, 5, true, false, false, Answer::Done, 4},
        {"shuffle, empty stock", HelpItemType::Shuffle, 0, false, false, false, Answer::OfferNeeded, 0},
        {"shuffle, paused", HelpItemType::Shuffle, 5, false, true, false, Answer::Refused, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three whole triples and a bar of 7: a single pick can neither win nor lose, so the
        // answers depend on the case's flags alone.
        PlaySession s = Row<PlaySession>({1, 1, 1, 2, 2, 2, 3, 3, 3}, 7);
        if (c.picked) {
            ASSERT_EQ(s.Tap(3), Result::Done);
            Frames(s, 0.5);
        }
        if (c.helpRunning) {
            // A stock of its own, so starting the shuffle doesn't touch the one under test. No
            // frame follows, so the shuffle is still running when the item is asked for.
            std::int32_t shuffles = 1;
            ASSERT_EQ(s.UseHelpItem(HelpItemType::Shuffle, shuffles), Answer::Done);
        }
        if (c.paused) s.Pause();
        std::int32_t stock = c.stock;
        EXPECT_EQ(s.UseHelpItem(c.type, stock), c.answer);
        EXPECT_EQ(stock, c.stockAfter);
    }
}

struct Record {
    std::int32_t id = 0;
    bool unlocked = false;
    // -1 stands for no level yet, as in a chapter that is still locked; levels count from 0.
    std::int32_t unlockedLevel = -1;
    std::int32_t clearLevel = -1;
    // Lets EXPECT_EQ compare whole vectors, so a change to a chapter that should stay untouched
    // fails too.
    bool operator==(const Record&) const = default;
};

// The combo's time is the model's: full when a triple clears, running down over the step's time
// (1 s on the row board), and at 0 when it runs out; the combo bar shows it.
TEST(PlaySession, TheComboTimeRunsDownInTheModel) {
    // The fourth tile stays on the board, so clearing the triple doesn't win the level.
    PlaySession s = Row<PlaySession>({1, 1, 1, 2}, 7);
    EXPECT_EQ(s.rules().comboTimeLeft(), 0.f);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Tap(i), Result::Done);
    while (Count(s, RulesEventKind::TripleCleared) == 0 && s.rules().time() < 2) s.Advance(kFrame);
    // The loop stops on the very frame of the clear, before any combo time has run down, or after
    // 2 s if no triple comes.
    ASSERT_EQ(Count(s, RulesEventKind::TripleCleared), 1);
    EXPECT_FLOAT_EQ(s.rules().comboTimeLeft(), 1.f);
    Frames(s, 0.5);
    // The tolerance is a little over one frame (about 0.0167 s), as Frames may step one frame more
    // or less.
    EXPECT_NEAR(s.rules().comboTimeLeft(), 0.5f, 0.02f);
    // 1.05 s in total, past the 1 s step: the time must stop at exactly 0 and not go negative.
    Frames(s, 0.55);
    EXPECT_EQ(s.rules().comboTimeLeft(), 0.f);
}

TEST(LevelProgress, AWinRaisesTheChapterAndOpensWhatComesNext) {
    struct Case {
        const char* what;
        std::vector<Record> before;
        // As the rows read: chapter, level, number of chapters, levels in the chapter. {0, 9, 2,
        // 10} wins level 9, the last of 10, so chapter 1 opens at level 0 while chapter 0 stays at
        // 9.
        WonLevel won;
        std::vector<Record> after;
        // True when the level lies beyond clearLevel: 7 after 5 counts, 2 after 4 doesn't. A
        // chapter without a record also counts, and no record is added for it.
        bool firstWin;
    } cases[] = {
        {"the newest open level opens the next",
         {{0, true, 3, 2}, {1, false, -1, -1}},
         {0, 3, 2, 10},
         {{0, true, 4, 3}, {1, false, -1, -1}},
         true},
        {"an earlier level is played again",
         {{0, true, 5, 4}, {1, false, -1, -1}},
         {0, 2, 2, 10},
         {{0, true, 5, 4}, {1, false, -1, -1}},
         false},
        {"the chapter's last level opens the next chapter",
         {{0, true, 9, 8}, {1, false, -1, -1}},
         {0, 9, 2, 10},
         {{0, true, 9, 9}, {1, true, 0, -1}},
         true},
        {"the last chapter's last level opens nothing",
         {{0, true, 9, 9}, {1, true, 4, 3}},
         {1, 4, 2, 5},
         {{0, true, 9, 9}, {1, true, 4, 4}},
         true},
        {"a level of an older chapter won late",
         {{0, true, 9, 5}, {1, true, 2, 1}},
         {0, 7, 2, 10},
         {{0, true, 9, 7}, {1, true, 2, 1}},
         true},
        {"a chapter without a record", {{0, true, 1, 0}}, {3, 0, 4, 10}, {{0, true, 1, 0}}, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RecordWin changes the records in place, so it works on a copy.
        std::vector<Record> records = c.before;
        EXPECT_EQ(RecordWin(records, c.won), c.firstWin);
        EXPECT_EQ(records, c.after);
    }
}

}  // namespace
}  // namespace kestrune
