// The cover refresh on the board and the play area's scale: the board's states must agree with
// the level's own cover relation (rows flipped) at the start and after any picks, in every
// layout, and only the layer directly above counts.
#include "GameplayFixture.h"
#include "engine/core/Random.h"

namespace kestrune::test {
namespace {

class CoverTest : public GameplayTest {
protected:
    // The level's cover relation over the tiles still on the board.
    void ExpectStatesMatchLevel(const std::string& what) {
        LevelInfo reference = *game->levelInfo();
        for (auto& grid : reference.layerMatrixList)
            for (int y = 0; y < grid.rows(); ++y)
                for (int x = 0; x < grid.columns(); ++x) grid(y, x) = 0;
        for (TileController* t : Board()) {
            auto& grid = reference.layerMatrixList[static_cast<size_t>(t->layer)];
            grid(grid.rows() - 1 - t->pos.y, t->pos.x) = 1;
        }
        for (TileController* t : Board()) {
            const auto& grid = reference.layerMatrixList[static_cast<size_t>(t->layer)];
            const bool covered = reference.isTileCovered({t->pos.x, grid.rows() - 1 - t->pos.y}, t->layer);
            ASSERT_EQ(t->state, covered ? TileState::Covered : TileState::Revealed)
                << what << ": layer " << t->layer << " (" << t->pos.x << ", " << t->pos.y << ")";
        }
    }
};

std::shared_ptr<LevelInfo> RandomLevel(int layers, AlternateType alternate, std::uint32_t seed) {
    engine::Random::Seed(seed);
    Layers text;
    int count = 0;
    for (int l = 0; l < layers; ++l) {
        const engine::Vec2Int size = LevelInfo::GetLayerSizeBaseOnAlternateType(alternate, l % 2 == 0);
        std::vector<std::string> rows(static_cast<size_t>(size.y), std::string(static_cast<size_t>(size.x), '.'));
        for (auto& row : rows)
            for (char& c : row)
                if (engine::Random::Value() < 0.6f) {
                    c = '#';
                    ++count;
                }
        text.push_back(rows);
    }
    // Round down to a multiple of 3 by clearing tiles of the bottom layer.
    for (auto& row : text[0])
        for (char& c : row)
            if (count % 3 != 0 && c == '#') {
                c = '.';
                --count;
            }
    return MakeLevel(text, alternate);
}

TEST_F(CoverTest, BoardAgreesWithTheLevelsCoverRelationThroughoutPlay) {
    for (AlternateType alternate : {AlternateType::Both, AlternateType::Horizontal, AlternateType::Vertical})
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SetChapter({RandomLevel(5, alternate, seed)});
            PlayChapterLevel(0, 0);
            StartLevel();
            const std::string what = std::string(AlternateTypeName(alternate)) + " seed " + std::to_string(seed);
            ExpectStatesMatchLevel(what + " at start");
            // Pick revealed tiles one by one (the picked tile is Empty before the refresh runs).
            for (int pick = 0; pick < 25 && !Revealed().empty(); ++pick) {
                std::vector<TileController*> revealed = Revealed();
                revealed[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(revealed.size())))]->Pick();
                ExpectStatesMatchLevel(what + " after pick " + std::to_string(pick));
            }
        }
}

TEST_F(CoverTest, OnlyTheLayerDirectlyAboveCovers) {
    // Layer 0 holds (4, 4); layer 1 holds nothing over it; layer 2 holds (4, 4) exactly above.
    const std::string empty9 = ".........";
    const std::string empty8 = "........";
    Layers text = {std::vector<std::string>(9, empty9), std::vector<std::string>(8, empty8),
                   std::vector<std::string>(9, empty9)};
    text[0][4] = "....#....";
    text[1][0] = "#.......";
    text[2][4] = "....#....";
    SetChapter({MakeLevel(text)});
    PlayChapterLevel(0, 0);
    StartLevel();
    EXPECT_EQ(At(0, 4, 4)->state, TileState::Revealed);
    EXPECT_EQ(At(2, 4, 4)->state, TileState::Revealed);
}

TEST_F(CoverTest, PlayAreaScaleFollowsTheLevelsSize) {
    const std::string empty = ".........";
    struct Case {
        int row;
        std::string tiles;
        float scale;
    } cases[] = {
        {4, "...###...", 1.125f},  // centre only: actual size 3
        {1, ".###.....", 1.125f},  // inside the central 7 x 7
        {0, "###......", 1.0f},    // the outer row
        {4, "#.#.#....", 1.0f},    // the outer column
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(9, empty);
        rows[static_cast<size_t>(c.row)] = c.tiles;
        SetChapter({MakeLevel({rows})});
        PlayChapterLevel(0, 0);
        StartLevel();
        // The board alone scales; the bar, in the play area, keeps one width on every level.
        EXPECT_FLOAT_EQ(game->playScale(), c.scale) << c.tiles << " in row " << c.row;
        EXPECT_FLOAT_EQ(game->playLayout->localScale.x, 1.f);
    }
}

}  // namespace
}  // namespace kestrune::test
