// A tile's looks by state, type and question mark, and which taps pick it.
#include "GameplayFixture.h"

namespace kestrune::test {
namespace {

// Builds a single tile by hand, without a board, and checks what its setters and Pick do to its
// images, base nodes and button. The fixture wires the child nodes into the TileController and
// gives it one type with known sprite paths. The first test then drives type, state and question
// mark through a table of combinations, and the second follows one pick through its callback.
// These paths are compared with the sprite names the images report, so both sides must be spelled
// alike.
constexpr const char* kReveal = "Assets/_Kestrune/Sprites/Tile/1.CountryHome/1.png";
constexpr const char* kCover = "Assets/_Kestrune/Sprites/Tile/1.CountryHome/1_Cover.png";
constexpr const char* kQuestionReveal = "Assets/_Kestrune/Sprites/Question/QuestionReveal.png";
constexpr const char* kQuestionCovered = "Assets/_Kestrune/Sprites/Question/QuestionCovered.png";

class TileControllerTest : public GameplayTest {
protected:
    // The question mark sprites go into the catalogue before the tile is built, and the scene is
    // stepped once before a test touches the tile.
    TileControllerTest() {
        catalogue->questionReveal = kQuestionReveal;
        catalogue->questionCovered = kQuestionCovered;
        type.id = 3;
        type.sprReveal = kReveal;
        type.sprCover = kCover;
        harness.BuildScene("Tile", [this](engine::Scene& s) {
            engine::Node* n = s.root()->AddChild("Tile");
            tile = n->AddComponent<TileController>();
            tile->imgBaseRevealed = n->AddChild("BaseRevealed");
            tile->imgBaseCovered = n->AddChild("BaseCovered");
            tile->imgTile = n->AddChild("Face")->AddComponent<engine::Image>();
            tile->imgQuestion = n->AddChild("Question")->AddComponent<engine::Image>();
            tile->button = n->AddComponent<engine::Button>();
        });
        harness.Step(1);
    }
    TileTypeInfo type;
    // Set inside the BuildScene callback and owned by its node, so the fixture must not delete it.
    TileController* tile = nullptr;
};

TEST_F(TileControllerTest, LooksByStateTypeAndQuestionMark) {
    struct Case {
        bool typed;
        TileState state;
        bool unknown;
        bool face, question, baseRevealed, baseCovered, tappable;
        const char* faceSprite;      // when the face shows
        const char* questionSprite;  // when the question mark shows
    } cases[] = {
        {false, TileState::Revealed, false, false, false, false, false, false, nullptr, nullptr},
        {false, TileState::Covered, true, false, false, false, false, false, nullptr, nullptr},
        {true, TileState::Revealed, false, true, false, true, false, true, kReveal, nullptr},
        {true, TileState::Covered, false, true, false, false, true, false, kCover, nullptr},
        {true, TileState::Empty, false, false, false, false, false, false, nullptr, nullptr},
        {true, TileState::Revealed, true, true, true, true, false, true, nullptr, kQuestionReveal},
        {true, TileState::Covered, true, true, true, false, true, false, nullptr, kQuestionCovered},
    };
    // Each row starts from the same untyped, revealed tile without a question mark, so no look
    // carries over from the row before. The setters then run in the order type, state, question
    // mark, and the expectations describe the look after the last of them.
    for (const Case& c : cases) {
        tile->SetTileType(nullptr);
        tile->SetUnknown(false);
        tile->SetState(TileState::Revealed);
        tile->SetTileType(c.typed ? &type : nullptr);
        tile->SetState(c.state);
        tile->SetUnknown(c.unknown);
        const std::string what =
            std::string(TileStateName(c.state)) + (c.typed ? " typed" : " untyped") + (c.unknown ? " unknown" : "");
        EXPECT_EQ(tile->imgTile->enabled(), c.face) << what;
        EXPECT_EQ(tile->imgQuestion->enabled(), c.question) << what;
        EXPECT_EQ(tile->imgBaseRevealed->activeSelf(), c.baseRevealed) << what;
        EXPECT_EQ(tile->imgBaseCovered->activeSelf(), c.baseCovered) << what;
        EXPECT_EQ(tile->button->interactable, c.tappable) << what;
        // A null path means the sprite is not compared. The rows with a typed question mark tile
        // use this for the face, whose image is enabled there but whose sprite is left open.
        if (c.faceSprite) {
            EXPECT_EQ(tile->imgTile->sprite.name(), c.faceSprite) << what;
        }
        if (c.questionSprite) {
            EXPECT_EQ(tile->imgQuestion->sprite.name(), c.questionSprite) << what;
        }
    }
    // Hidden during a shuffle whatever the state; shown again as its fields say.
    tile->SetVisible(false);
    // The tile still has the last row's values, typed, covered and unknown, so the question mark
    // and the covered base are the parts that hiding must switch off.
    EXPECT_FALSE(tile->imgQuestion->enabled() || tile->imgBaseCovered->activeSelf() || tile->button->interactable);
    tile->SetVisible(true);
    EXPECT_TRUE(tile->imgQuestion->enabled() && tile->imgBaseCovered->activeSelf());
}

TEST_F(TileControllerTest, PickIsEmptyBeforeItsCallbackAndPlaysItsSound) {
    tile->SetTileType(&type);
    // Starts at a value other than Empty, so the check below also fails if the callback is never
    // called.
    TileState seen = TileState::Revealed;
    tile->onPicked = [&seen](TileController* t) { seen = t->state; };
    tile->Pick();
    EXPECT_EQ(seen, TileState::Empty);
    EXPECT_EQ(harness.audio().played.back(), "clickPiece");
    EXPECT_FALSE(tile->button->interactable);
}

}  // namespace
}  // namespace kestrune::test
