// The rules model against the play scene's components: the same seed deals the same board, and
// seeded random commands (taps on any tile, also while tiles fly and while a help item runs,
// undo, hint, shuffle, the extra cell, pause, revival after a loss) played through the real
// components with the harness and through the model alone, frame by frame, leave both in the
// same state after every frame: board, cover, the bar as shown (its places in the row's order
// and the kind and question mark each picture shows), the places behind the history and the
// clearing triples, the score label, combo, the help buttons, level end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "GameplayFixture.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/model/Simulation.h"

namespace kestrune::test {
namespace {

class RulesAgreementTest : public GameplayTest {
protected:
    // Board order of the model: the spawner's non-empty cells.
    void MapTiles() {
        // Pointers from an earlier start belong to tiles of the old scene, so both tables are
        // rebuilt from nothing.
        index.clear();
        tiles.clear();
        for (const auto& h : spawner->tileControllers)
            if (TileController* t = h.get(); t && t->info) {
                // The number is the list's size before the tile is added, so index and tiles are
                // inverses. Cells without a type get no number: after three empty cells, the first
                // tile is still 0.
                index[t] = static_cast<int>(tiles.size());
                tiles.push_back(t);
            }
    }

    std::string ViewState() {
        std::ostringstream s;
        s << "board";
        for (const auto& h : game->unpickedTiles) {
            const TileController* t = h.get();
            s << ' ' << index.at(t) << ':' << t->typeId() << (t->unknown ? "?" : "")
              << (t->state == TileState::Covered ? "c" : "r");
        }
        // The bar as the player sees it: the places of the model's entries in the row's order, each
        // with the tile it came from and the picture it shows (kind, question mark, flying).
        const RulesModel& rules = *game->rules();
        std::vector<engine::Handle<PickedTileController>> places = bar->pickedTiles();
        if (places.size() != rules.bar().size()) s << " | " << rules.bar().size() - places.size() << " places missing";
        std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
            return a->node()->GetSiblingIndex() < b->node()->GetSiblingIndex();
        });
        s << " | bar";
        for (const auto& e : places) {
            const AnimatedPickedTileController* a = e->animatedTile.get();
            s << ' ' << index.at(e->tile.get()) << ':' << (a && a->shown ? a->shown->id : -1)
              << (a && a->unknown ? "?" : "") << (a && a->state == AnimatedTileState::Moving ? "m" : "");
        }
        s << " | history";
        for (int id : rules.history()) {
            const PickedTileController* place = bar->Entry(id).get();
            s << ' ' << (place ? index.at(place->tile.get()) : -1);
        }
        s << " | clearing " << bar->animatingTiles().size() << " | score " << game->scoreText->text << " combo "
          << game->currentCombo() << " max " << bar->maxTile() << " help " << !game->undoButton->interactable
          << " playing " << game->playing() << " won " << game->hasWon() << " lost " << game->hasLost();
        return s.str();
    }

    static std::string ModelState(const RulesModel& m) {
        std::ostringstream s;
        s << "board";
        for (int i : m.unpicked()) {
            const RulesModel::Tile& t = m.tile(i);
            s << ' ' << i << ':' << t.type << (t.unknown ? "?" : "") << (t.state == TileState::Covered ? "c" : "r");
        }
        s << " | bar";
        for (int e : m.bar())
            s << ' ' << m.entry(e).tile << ':' << m.entry(e).type << (m.entry(e).unknown ? "?" : "")
              << (m.entry(e).picture == RulesModel::Picture::Moving ? "m" : "");
        s << " | history";
        for (int e : m.history()) s << ' ' << m.entry(e).tile;
        s << " | clearing " << m.animating().size() << " | score " << m.score() << " combo " << m.currentCombo()
          << " max " << m.maxTile() << " help " << m.performingHelpItemAction() << " playing " << m.playing() << " won "
          << m.won() << " lost " << m.lost();
        return s.str();
    }

    // Plays `frames` frames of seeded random commands on both; returns the frames compared.
    void PlayBoth(const std::shared_ptr<LevelInfo>& level, std::uint32_t seed, int frames, bool& ended) {
        SetChapter({level}, 5);
        DataManager& data = PlayChapterLevel(0, 0);
        data.undoCount = data.hintCount = data.shuffleCount = 99;
        harness.Seed(seed);
        StartLevel();
        MapTiles();
        LevelSetup setup = LevelSetup::Make(*level, catalogue->chapterInfos[0], catalogue->comboInfo);
        RulesModel model = StartModel(setup, seed, true);
        ASSERT_EQ(ModelState(model), ViewState()) << "after the deal, seed " << seed;

        int viewTriples = 0;
        game->onMatch3 = [&viewTriples] { ++viewTriples; };
        engine::Rng commands(seed * 7919u + 1);
        for (int f = 0; f < frames; ++f) {
            const float roll = commands.Value();
            std::string what;
            if (game->hasLost() && roll < 0.3f) {
                what = "revive";
                game->Revive();
                model.Revive();
            } else if (roll < 0.35f && !game->unpickedTiles.empty()) {
                // Any tile, covered ones too: a covered tile's button takes no tap.
                TileController* t =
                    game->unpickedTiles[commands.Below(static_cast<std::uint32_t>(game->unpickedTiles.size()))].get();
                const int i = index.at(t);
                what = "tap " + std::to_string(i);
                if (t->state == TileState::Revealed) t->OnClicked();
                (void)model.Tap(i);
            } else if (roll < 0.37f) {
                what = "undo";
                if (game->undoButton->interactable) game->UndoOnClick();
                if (!model.performingHelpItemAction()) (void)model.Undo();
            } else if (roll < 0.385f) {
                what = "hint";
                if (game->hintButton->interactable) game->HintOnClick();
                if (!model.performingHelpItemAction()) (void)model.Hint();
            } else if (roll < 0.395f) {
                what = "shuffle";
                if (game->shuffleButton->interactable) game->ShuffleOnClick();
                if (!model.performingHelpItemAction()) (void)model.Shuffle();
            } else if (roll < 0.397f) {
                what = "add cell";
                bar->AddCell();
                (void)model.AddCell();
            } else if (roll < 0.402f && !game->hasWon() && !game->hasLost()) {
                what = "pause/continue";
                const bool pause = game->playing();
                if (pause) game->Pause();
                else game->Resume();
                model.SetPlaying(!pause);
            }
            harness.Step(1);
            model.Advance(engine::test::Harness::kDt);
            int modelTriples = 0;
            for (const RulesEvent& e : model.events()) modelTriples += e.kind == RulesEventKind::TripleCleared ? 1 : 0;
            model.ClearEvents();
            const int seen = viewTriples;
            viewTriples = 0;
            ASSERT_EQ(ModelState(model), ViewState()) << "seed " << seed << ", frame " << f << " after " << what;
            ASSERT_EQ(modelTriples, seen) << "seed " << seed << ", frame " << f;
            if (game->hasWon()) {
                ended = true;
                return;
            }
        }
    }

    std::map<const TileController*, int> index;
    std::vector<TileController*> tiles;
};

// The layers hold 54, 40 and 20 tiles, 114 in all or 38 triples. Keep the total a multiple of
// three when changing the drawing, because the spawner builds no board otherwise.
std::shared_ptr<LevelInfo> ThreeLayers() {
    auto level =
        MakeLevel({{"#########", "#########", "#########", "#########", "#########", "#########", ".........",
                    ".........", "........."},
                   {"########", "########", "########", "########", "########", "........", "........", "........"},
                   {"..#####..", "..#####..", "..#####..", "..#####..", ".........", ".........", ".........",
                    ".........", "........."}});
    level->usedTileTypeCount = 5;
    level->minNumberOfTileComboStayOn3Layer = 2;
    level->minNumberOfTileComboStayOn2Layer = 3;
    level->unknownTileCount = 6;
    level->MakeMatrixs();
    return level;
}

TEST_F(RulesAgreementTest, TheSameSeedDealsTheSameBoard) {
    // The last seed is larger than a signed 32-bit number can hold, so a conversion that depends
    // on the sign would show up here.
    for (std::uint32_t seed : {1u, 2u, 3u, 77u, 4000000000u}) {
        auto level = ThreeLayers();
        SetChapter({level}, 5);
        PlayChapterLevel(0, 0);
        harness.Seed(seed);
        StartLevel();
        MapTiles();
        const LevelSetup setup = LevelSetup::Make(*level, catalogue->chapterInfos[0], catalogue->comboInfo);
        const DealtBoard board = DealLevel(setup, seed);
        // Stops the test when the sizes differ, because the loop below uses one index for both
        // boards.
        ASSERT_EQ(board.size(), tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(board.types[i], tiles[i]->typeId()) << "seed " << seed << " tile " << i;
            EXPECT_EQ(board.unknown[i], tiles[i]->unknown) << "seed " << seed << " tile " << i;
            EXPECT_EQ(board.covered(i), tiles[i]->state == TileState::Covered) << "seed " << seed << " tile " << i;
        }
    }
}

TEST_F(RulesAgreementTest, RandomCommandsGiveTheSameGameFrameByFrame) {
    int won = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        bool ended = false;
        PlayBoth(ThreeLayers(), seed, 3000, ended);
        // A failed ASSERT inside PlayBoth leaves only that method, so the loop has to stop here
        // itself; otherwise the remaining seeds would add their own failures.
        if (HasFatalFailure()) return;
        won += ended ? 1 : 0;
    }
    // Some of the plays reach the end, so the win wait is compared too.
    EXPECT_GT(won, 0);
}

}  // namespace
}  // namespace kestrune::test
