// Runs one level in the play scene. On its first frame it chooses the level from the saved data,
// builds the board, registers the tiles, deals their types and question marks, scales the play
// area and starts the tutorial or the banner. It also carries the help items (undo, hint,
// shuffle) and the designers' level keys (left and right arrow).
//
// The rules themselves are a RulesModel (gameplay/model) the controller owns: taps, help items,
// the extra cell, revival and pause go to the model as commands, every frame advances it by the
// frame's game time, and the controller and the slot bar show what it tells (a tile left the
// board or came back, landed, a triple found and cleared, cover, combo and score, the help item's
// start and end, the level won or lost). The board's tiles and the bar's pictures mirror the
// model's lists; score, combo and the running help item are read from the model, never copied.
//
// Screens and services of higher layers are reached through the hooks below, which the scene
// builder fills in; without them the controller still plays (tests, bots, tools).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ChapterInfo.h"
#include "content/HelpItemType.h"
#include "content/LevelInfo.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/HookRef.h"
#include "gameplay/LoseScreen.h"
#include "gameplay/PauseScreen.h"
#include "gameplay/TutorialScreen.h"
#include "gameplay/WinScreen.h"
#include "gameplay/model/PlaySession.h"
#include "gameplay/model/RulesModel.h"
#include "gameplay/model/TileDeal.h"

namespace kestrune {

class CatSlotController;
class MapSpawner;
class TileController;

class GameController : public engine::Component {
public:
    static constexpr float kHintPickInterval = 0.2f;
    static constexpr float kShuffleSeconds = 0.4f;
    static constexpr float kBoardMargin = 12;  // the tiles' shadows

    // ---- fields, in the order the scene knows them ----
    engine::Handle<MapSpawner> mapSpawner;
    engine::Handle<engine::Node> playLayout;
    HookRef<TutorialScreen> tutorialController;
    std::vector<engine::Handle<TileController>> unpickedTiles;  // creation order; picks remove, undo appends
    engine::Handle<CatSlotController> catSlotController;
    engine::Handle<engine::CanvasGroup> topUIs;
    engine::Handle<engine::CanvasGroup> bottomUIs;
    engine::Handle<engine::Node> backgroundContainer;
    engine::Handle<engine::Node> btnPause;
    engine::Handle<engine::Text> chapterText;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> scoreText;
    engine::Handle<engine::Text> txtCombo;
    engine::Handle<engine::Slider> comboBar;  // the combo's time left (the model's)
    engine::Handle<engine::Text> txtUndoCount;
    engine::Handle<engine::Text> txtHintCount;
    engine::Handle<engine::Text> txtShuffleCount;
    engine::Handle<engine::Button> shuffleButton;
    engine::Handle<engine::Button> undoButton;
    engine::Handle<engine::Button> hintButton;
    HookRef<WinScreen> winScreen;
    HookRef<LoseScreen> popupLoseScreen;
    HookRef<PauseScreen> pauseScreen;
    engine::NodeTemplate animatedTileTemplate;  // the shuffle's moving pictures
    engine::Handle<engine::Node> animatedTileContainer;
    engine::Action onPickTile;
    engine::Action onMatch3;
    engine::Action onWinScreenShow;
    // The flying-item effect's icon (an ItemFlyEffectController) and where its icons fly (above
    // the popups; the controller's own node when not set).
    engine::NodeTemplate flyEffectTemplate;
    engine::Handle<engine::Node> flyEffectContainer;
    // The running win wait; 0 until it starts (at most once per level).
    engine::RoutineId waitUntilAllTilesAndWinRoutine = 0;

    // ---- hooks the scene builder fills in ----
    // An empty help-item stock: the offer of more items (the offers popups). Empty: nothing.
    engine::Callback<void(HelpItemType)> onOfferHelpItem;
    // Empties the popups' back-key stack at level start.
    engine::Action clearBackKeyCallbacks;
    // Scene change ("Gameplay" for the designers' keys); empty: the engine loads it directly.
    engine::Callback<void(const std::string&)> loadScene;
    // The chapters' play backgrounds by template name.
    std::map<std::string, engine::NodeTemplate> backgroundTemplates;
    // The part of the play area the board must stay inside (design pixels, unscaled).
    engine::Vec2 boardAreaSize{1060, 1100};
    // The designers' tools play this level instead of the one the saved data names.
    std::shared_ptr<LevelInfo> levelOverride;

    // ---- operations ----
    void Refresh();
    void SetUIActive(bool active);
    void SetHelpButtonsInteractable(bool interactable);
    void RefreshTileCover();
    void OnTilePicked(TileController* tile);
    void OnMatch3Done();
    void WinGame();
    void LoseGame();
    void Revive();
    void PauseOnClick();
    // The pause screen's hooks: its entrance is over, and Continue handed play back.
    void Pause();
    void Resume();
    // A tap on a board tile (the tile's onTapped): the session decides.
    void OnTileTapped(TileController* tile);
    // Hands items over with icons flying from `fromPosition` (world units) to the item's button;
    // `overideScale` (0, 0) means none. The labels change when the last icon lands, then
    // `onFinished` runs. Defined with the effect (ItemFlyEffectController.cpp).
    void ShowEffectItemFlying(int quantity, HelpItemType helpItemType, engine::Vec2 fromPosition,
                              engine::Action onFinished = {}, engine::Vec2 overideScale = {0, 0}, float delay = 0);

    // ---- help items ----
    void UndoOnClick();
    void HintOnClick();
    void ShuffleOnClick();
    // The hint without a stock (the revival's); the model picks the tiles.
    void DoHint();
    // The extra cell, through the rules (the slot bar's AddCell).
    void AddCellToRules();

    // ---- what the level runs on ----
    [[nodiscard]] const std::shared_ptr<LevelInfo>& levelInfo() const { return levelInfo_; }
    [[nodiscard]] const ChapterInfo* chapter() const { return chapter_; }
    [[nodiscard]] bool isTutorialMap() const { return tutorialMap_; }
    [[nodiscard]] bool levelStarted() const { return started_; }
    // The board accepts taps and help items (the session's "in play").
    [[nodiscard]] bool playing() const;
    [[nodiscard]] float playScale() const;
    // The session's score, combo step and running help item (0, 0 and false before the level
    // starts): read-outs, the model alone keeps them.
    [[nodiscard]] std::int32_t score() const { return session_ ? session_->rules().score() : 0; }
    [[nodiscard]] std::int32_t currentCombo() const { return session_ ? session_->rules().currentCombo() : 0; }
    [[nodiscard]] bool performingHelpItemAction() const {
        return session_ && session_->rules().performingHelpItemAction();
    }
    // The level ended with a win (the win screen was asked to open), or is lost and not revived.
    [[nodiscard]] bool hasWon() const { return won_; }
    [[nodiscard]] bool hasLost() const { return lost_; }
    // The stock a help item is spent from: the saved one, or on the tutorial maps their own.
    [[nodiscard]] std::int32_t stock(HelpItemType type) const;
    // The level's rules, once the level has started (null before).
    [[nodiscard]] const RulesModel* rules() const { return session_ ? &session_->rules() : nullptr; }
    [[nodiscard]] const PlaySession* session() const { return session_.get(); }
    // The model's board index of a tile on the board, or -1.
    [[nodiscard]] int BoardIndex(const TileController* tile) const;
    // The tile showing the model's board index, or null.
    [[nodiscard]] TileController* TileAt(int boardIndex) const;
    // The level start's deal (planted triples, problems), for the designers' tools and tests.
    [[nodiscard]] const TileDeal& lastDeal() const { return deal_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartLevel();
    void FitBoardToArea();
    // Chooses the level from the saved data and sets the labels; false when there is none.
    bool ChooseLevel();
    void StepLevel(int direction);
    void LoadScene(const std::string& name);
    void OfferHelpItem(HelpItemType type);
    std::int32_t& Stock(HelpItemType type);
    // The combo bar shows what is left of the model's combo time.
    void ShowComboTimeLeft();
    // The catalogue chapter the saved data plays (the deal's tile types), or null.
    [[nodiscard]] const ChapterInfo* PlayingChapter() const;
    // Deals the level's board from the shared generator and logs the deal's problems.
    DealtBoard DealBoardOfLevel();
    void StartModel(DealtBoard board);
    // Undo, hint and shuffle: the session answers, the offer or the item shows.
    void UseHelpItem(HelpItemType type);
    // The chapter's tile types, in its order, for the hint's choice of kind (revive and hint).
    void SyncTypeOrder();
    // Shows what the model told since the last call.
    void ApplyEvents();
    void OnTileRetyped(TileController* tile);
    void ShowShuffle();
    void FinishShuffle();
    engine::Routine EffectItemFlying(int quantity, HelpItemType helpItemType, engine::Vec2 fromPosition,
                                     engine::Action onFinished, engine::Vec2 overideScale, float delay);

    std::shared_ptr<LevelInfo> levelInfo_;
    const ChapterInfo* chapter_ = nullptr;
    bool tutorialMap_ = false;
    std::array<std::int32_t, 3> tutorialStocks_{};  // undo, hint, shuffle on a tutorial map
    bool started_ = false;
    bool won_ = false;
    bool lost_ = false;
    engine::Vec2 boardRestPosition_;
    TileDeal deal_;  // the last deal's lists (planted triples, problems)
    std::unique_ptr<PlaySession> session_;
    std::vector<engine::Handle<TileController>> boardTiles_;  // model index -> tile
    std::vector<engine::Handle<engine::Node>> shuffleLayers_;
    double modelClock_ = 0;  // the game time the model was last advanced to
    bool applying_ = false;  // the model's own picks and retypes are not sent back to it
};

}  // namespace kestrune
