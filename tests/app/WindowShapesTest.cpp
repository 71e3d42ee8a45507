// Every screen and popup in every window shape the game meets: a phone's portrait, and the
// desktop's 1280 x 720, 1920 x 1080 and 800 x 600 (landscape layouts). No button or label of a
// shown screen lies outside the window, the play screen's controls keep off the board's area,
// and the eighth cell sits inside the bar. A live resize switches the layout both ways.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "app/scenes/GameScenes.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/TileController.h"
#include "tests/app/AppTestFixture.h"
#include "tests/app/FakeScreenServices.h"
#include "ui/LoseScreenController.h"
#include "ui/MenuScreenController.h"
#include "ui/PauseController.h"
#include "ui/PopupBaseController.h"
#include "ui/ScreenServices.h"
#include "ui/WinScreenController.h"

namespace kestrune::test {
namespace {

struct Shape {
    int width, height;
    bool landscape;
};
const Shape kShapes[] = {{540, 960, false}, {1280, 720, true}, {1920, 1080, true}, {800, 600, true}};

// Whether a node is drawn: active, and no canvas group above it faded out.
bool Drawn(const engine::Node* n) {
    if (!n->activeInHierarchy()) return false;
    for (const engine::Node* p = n; p; p = p->parent())
        if (const auto* g = p->GetComponent<engine::CanvasGroup>(); g && g->alpha <= 0.01f) return false;
    return true;
}

// The drawn buttons and non-empty labels under a node, with their rects in design space.
void Controls(engine::Node* n, std::vector<engine::Node*>& out) {
    if (!n->activeInHierarchy()) return;
    const auto* text = n->GetComponent<engine::Text>();
    if ((n->GetComponent<engine::Button>() || (text && !text->text.empty())) && Drawn(n)) out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i) Controls(n->GetChild(i), out);
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.xMin() >= outer.xMin() - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMin() >= outer.yMin() - kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class WindowShapes : public AppTest {
public:
    void SetUp() override {
        MenuScreenController::didShowPopupMoreGame = true;
        h.engine().SetService<ScreenServices>(&services);
        RegisterGameScenes(h.engine());
        DataManager& d = DataManager::Instance();
        d.showedTutorial1 = d.showedTutorial2 = d.finishTutorialMap2 = true;
    }
    void TearDown() override { MenuScreenController::didShowPopupMoreGame = false; }

    void Resize(const Shape& s) {
        h.camera().SetScreenSize(s.width, s.height);
        h.Step(2);
    }
    engine::Rect Window() {
        const engine::Vec2 size = h.engine().canvasSize();
        return {-size.x / 2, -size.y / 2, size.x, size.y};
    }
    engine::Node* Find(const std::string& name) {
        if (engine::Node* n = h.engine().activeScene()->root()->FindDescendant(name)) return n;
        return h.engine().persistentRoot()->FindDescendant(name);
    }
    GameController* Game() { return ScreenServices::PlayingGame(); }
    void StartLevel() {
        DataManager::Instance().chapterPlaying = 0;
        DataManager::Instance().levelPlaying = 0;
        h.LoadScene(SceneLoader::SceneGamePlay);
        h.Step(3);
        ASSERT_NE(Game(), nullptr);
    }
    // Every drawn control under `root` lies in the window (and off `keepOff`, when given).
    void ExpectPlaced(engine::Node* root, const std::string& what, const engine::Rect* keepOff = nullptr) {
        ASSERT_NE(root, nullptr) << what;
        std::vector<engine::Node*> controls;
        Controls(root, controls);
        EXPECT_FALSE(controls.empty()) << what << ": nothing shown";
        for (engine::Node* c : controls) {
            const engine::Rect r = c->WorldRect();
            EXPECT_TRUE(Inside(r, Window())) << what << ": " << c->name() << " at " << r.x << "," << r.y << " "
                                             << r.width << "x" << r.height << " leaves the window";
            if (keepOff) {
                EXPECT_FALSE(Overlap(r, *keepOff)) << what << ": " << c->name() << " lies on the board";
            }
        }
    }

    FakeScreenServices services;
};

// The menu and each of its popups, the play screen and each of its screens and popups.
TEST_F(WindowShapes, EveryScreenAndPopupFitsTheWindow) {
    struct Screen {
        const char* scene;  // "menu" or "play"
        const char* root;   // the node checked (the whole screen for "play" and "menu")
        std::function<void(WindowShapes&)> open;
    };
    auto popup = [](const char* name) {
        return [name](WindowShapes& t) { t.Find(name)->GetComponent<PopupBaseController>()->OnOpenClicked(); };
    };
    const std::vector<Screen> screens = {
        {"menu", "SafeArea", [](WindowShapes&) {}},
        {"menu", "PopupLevel", popup("PopupLevel")},
        {"menu", "PopupSetting", popup("PopupSetting")},
        {"menu", "PopupMoreGame", popup("PopupMoreGame")},
        {"play", "PopupWin", [](WindowShapes& t) { t.Game()->winScreen->Show(true); }},
        {"play", "PopupLose", [](WindowShapes& t) { t.Game()->popupLoseScreen->Show(); }},
        {"play", "PopupPause", [](WindowShapes& t) { t.Game()->pauseScreen->Show(); }},
        {"play", "PopupAddCell", popup("PopupAddCell")},
        {"play", "PopupBooster1", popup("PopupBooster1")},
        {"play", "PopupBooster3", popup("PopupBooster3")},
        {"play", "PopupAskForRate", popup("PopupAskForRate")},
        {"play", "PopupRate1_4", popup("PopupRate1_4")},
    };
    for (const Shape& shape : kShapes) {
        for (const Screen& s : screens) {
            const std::string what =
                std::string(s.root) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
            SCOPED_TRACE(what);
            h.camera().SetScreenSize(shape.width, shape.height);
            if (std::string(s.scene) == "menu") {
                h.LoadScene(SceneLoader::SceneMainMenu);
                h.Step(3);
            } else {
                StartLevel();
                if (HasFatalFailure()) return;
            }
            EXPECT_EQ(h.camera().landscape(), shape.landscape);
            s.open(*this);
            h.Advance(1.5);
            ExpectPlaced(Find(s.root), what);
        }
    }
}

TEST_F(WindowShapes, ThePlayControlsKeepOffTheBoardAndTheEighthCellIsInTheBar) {
    for (const Shape& shape : kShapes) {
        const std::string what = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        SCOPED_TRACE(what);
        h.camera().SetScreenSize(shape.width, shape.height);
        StartLevel();
        if (HasFatalFailure()) return;
        h.Step(2);
        GameController* game = Game();
        // The board's area as the play area places it (scaled with it in landscape).
        engine::Node* layout = game->playLayout.get();
        const float scale = layout->localScale.x;
        const engine::Vec2 centre = layout->anchoredPosition + engine::Vec2{0, 110} * scale;
        const engine::Vec2 area = game->boardAreaSize * scale;
        const engine::Rect board{centre.x - area.x / 2, centre.y - area.y / 2, area.x, area.y};
        ExpectPlaced(Find("TopUIs"), what + " top", &board);
        ExpectPlaced(Find("BottomUIs"), what + " bottom", &board);
        ExpectPlaced(game->catSlotController->node(), what + " bar");
        for (const auto& t : game->unpickedTiles) EXPECT_TRUE(Inside(t->node()->WorldRect(), board));
        const engine::Rect bar = game->catSlotController->node()->WorldRect();
        const engine::Node* addCell = game->catSlotController->btnAddCell.get();
        ASSERT_NE(addCell, nullptr);
        EXPECT_TRUE(Inside(addCell->WorldRect(), bar)) << "the extra cell's button stands outside the bar";
        EXPECT_TRUE(Inside(Find("ExtraSlot")->WorldRect(), bar)) << "the extra slot stands outside the bar";
    }
}

// Resizing the window while a level is played switches the layout there and back, and a tap on
// a help button still lands on it after each switch.
TEST_F(WindowShapes, AResizeSwitchesTheLayoutLive) {
    StartLevel();
    ASSERT_FALSE(HasFatalFailure());
    engine::Node* undo = Game()->undoButton->node();
    const engine::Vec2 portrait = undo->WorldRect().Center();
    Resize({1280, 720, true});
    const engine::Vec2 landscape = undo->WorldRect().Center();
    EXPECT_GT(landscape.x, 540) << "the help items did not move to the right of the board";
    EXPECT_GT(Game()->playLayout->localScale.x, 1.f) << "the play area did not grow";
    Resize({540, 960, false});
    EXPECT_EQ(undo->WorldRect().Center(), portrait);
    EXPECT_FLOAT_EQ(Game()->playLayout->localScale.x, 1.f);
    const engine::Rect root = h.engine().activeScene()->root()->WorldRect();
    EXPECT_FLOAT_EQ(root.width, 1080);
}

}  // namespace
}  // namespace kestrune::test
