// GameController: level start, the rules model's events shown (picks, cover, combo and score,
// win and loss), designers' keys. The help items are in GameControllerHelpItems.cpp.
#include "gameplay/GameController.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Input.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/BannerAds.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/ChapterMusic.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/EventSounds.h"
#include "gameplay/LevelTitle.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/RemoteConfig.h"
#include "gameplay/TileController.h"
#include "gameplay/model/Board.h"
#include "gameplay/model/LevelProgress.h"
#include "gameplay/model/PlaySession.h"

namespace kestrune {
namespace {

constexpr const char* kGameplayScene = "Gameplay";

// Labels the scene does not have are skipped.
void SetLabel(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

// Falls back to the term itself when there is no engine or no localization service, so a label
// still gets some text.
std::string Translate(const std::string& term) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    const engine::Localization* l = e ? e->GetService<engine::Localization>() : nullptr;
    return l ? l->Translate(term) : term;
}

}  // namespace

void GameController::Awake() {
    // The scene's one controller is its engine's service: the screens reach it through
    // ScreenServices, the think counter through the engine.
    engine().SetService<GameController>(this);
    if (const MapSpawner* spawner = mapSpawner.get()) boardRestPosition_ = spawner->node()->anchoredPosition;
}

void GameController::OnDestroy() {
    if (engine().GetService<GameController>() == this) engine().SetService<GameController>(nullptr);
}

void GameController::Start() { StartLevel(); }

bool GameController::ChooseLevel() {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty()) {
        engine::Log::Error("GameController: no catalogue with chapters; nothing to play");
        return false;
    }
    DataManager& data = DataManager::Instance();
    const auto chapters = static_cast<std::int32_t>(catalogue->chapterInfos.size());
    if (data.chapterPlaying < 0 || data.chapterPlaying >= chapters) {
        const std::int32_t fixed = std::clamp(data.chapterPlaying, 0, chapters - 1);
        engine::Log::Error("GameController: saved chapter {} is not in the catalogue; playing chapter {}",
                           data.chapterPlaying, fixed);
        data.chapterPlaying = fixed;
    }
    chapter_ = &catalogue->chapterInfos[static_cast<size_t>(data.chapterPlaying)];
    tutorialMap_ = !data.finishTutorialMap2;
    tutorialStocks_.fill(DataManager::kFirstStartItemCount);
    // The tutorial map follows from the tutorial's flags, as the menu's start-up routes it, so a
    // half-finished tutorial resumes at the right map however the game was started.
    if (tutorialMap_ && !levelOverride) data.levelPlaying = data.showedTutorial1 ? 1 : 0;
    const auto& list = tutorialMap_ ? catalogue->tutorialMapInfos : chapter_->levelInfos;
    if (list.empty() && !levelOverride) {
        engine::Log::Error("GameController: {} has no levels; nothing to play",
                           tutorialMap_ ? std::string("the tutorial") : chapter_->chapterNameTerm);
        return false;
    }
    const auto count = static_cast<std::int32_t>(list.size());
    // The level the saved data names (the designers' tools play their own instead).
    auto pick = [&](std::int32_t index) { return levelOverride ? levelOverride : list[static_cast<size_t>(index)]; };
    if (count > 0 && (tutorialMap_ || !chapter_->isInfinite)) {
        if (data.levelPlaying < 0 || data.levelPlaying >= count) {
            const std::int32_t fixed = std::clamp(data.levelPlaying, 0, count - 1);
            engine::Log::Error("GameController: saved level {} is not in {}; playing level {}", data.levelPlaying,
                               tutorialMap_ ? std::string("the tutorial maps") : chapter_->chapterNameTerm, fixed);
            data.levelPlaying = fixed;
        }
    }
    if (tutorialMap_) {
        levelInfo_ = pick(data.levelPlaying);
        if (engine::Node* pause = btnPause.get()) pause->SetActive(false);
    } else if (chapter_->isInfinite) {
        levelInfo_ = levelOverride ? levelOverride : list[static_cast<size_t>(engine::Random::Range(0, count))];
    } else {
        levelInfo_ = pick(data.levelPlaying);
        AnalyticsLog::Send(fmt::format(AnalyticsLog::kGameStartEvent, data.chapterPlaying + 1, data.levelPlaying + 1));
    }
    // The labels are only written (and their terms only looked up) when the scene has them.
    if (levelText || chapterText) {
        const LevelTitle title = TitleOfLevel(chapter_, tutorialMap_, data.levelPlaying);
        SetLabel(levelText, title.level);
        SetLabel(chapterText, title.chapter);
    }
    return levelInfo_ != nullptr;
}

void GameController::StartLevel() {
    DataManager& data = DataManager::Instance();
    data.CheckPowerUpItemLimit999();
    data.CountPlayStart();
    clearBackKeyCallbacks();
    ComfortSettings::ApplyTextSize();
    if (!ChooseLevel()) return;
    // The tutorial maps come before any chapter: they have the first one's music.
    ChapterMusic::Play(tutorialMap_ ? 0 : data.chapterPlaying);

    if (engine::Node* bg = backgroundContainer.get()) {
        auto it = backgroundTemplates.find(chapter_->gameplayBackgroundTemplate);
        if (it != backgroundTemplates.end()) engine().Instantiate(it->second, bg);
        else if (!chapter_->gameplayBackgroundTemplate.empty())
            engine::Log::Warning("GameController: no play background named \"{}\"",
                                 chapter_->gameplayBackgroundTemplate);
    }

    MapSpawner* spawner = mapSpawner.get();
    if (!spawner) {
        engine::Log::Error("GameController: no board builder in the scene");
        return;
    }
    spawner->levelInfo = levelInfo_;
    spawner->SpawnTile();
    unpickedTiles.clear();
    for (const auto& h : spawner->tileControllers)
        if (TileController* t = h.get(); t && t->state != TileState::Empty) {
            t->onPicked = {this, &GameController::OnTilePicked};
            t->onTapped = {this, &GameController::OnTileTapped};
            unpickedTiles.emplace_back(t);
        }
    // The rules deal the board (the shared generator, as every level start draws); the tiles
    // show it.
    DealtBoard board = DealBoardOfLevel();
    spawner->ShowDeal(board, deal_, PlayingChapter());

    if (CatSlotController* bar = catSlotController.get()) bar->onMatch3Done = {this, &GameController::OnMatch3Done};
    if (LoseScreen* lose = popupLoseScreen.get()) lose->onDoneAd = {this, &GameController::Revive};
    if (PauseScreen* pause = pauseScreen.get()) {
        pause->onPaused = {this, &GameController::Pause};
        pause->onResumed = {this, &GameController::Resume};
    }
    StartModel(std::move(board));
    Refresh();
    started_ = true;

    FitBoardToArea();

    // The lessons teach the bar of seven: no extra cell (nor its prompt) is offered on them.
    if (tutorialMap_)
        if (CatSlotController* bar = catSlotController.get()) {
            if (engine::Node* button = bar->btnAddCell.get()) button->SetActive(false);
            // Seven slots only: the bar stands centred under the board.
            bar->node()->anchoredPosition.x += bar->addCellRoom;
            bar->addCellRoom = 0;
            if (engine::Image* prompt = bar->addTilePrompt.get()) engine().Destroy(prompt->node());
        }
    if (data.finishTutorialMap2) {
        if (BannerAds* ads = engine().GetService<BannerAds>()) {
            ads->LoadAdIfNeeded();
            if (ads->IsBannerReady()) ads->ShowBanner("");
        }
    } else if (TutorialScreen* tutorial = tutorialController.get()) {
        tutorial->Show();
    }
    Refresh();
}

// Picks the largest scale at which the board keeps its designed size and the whole stack still
// fits the area, then shifts the board so that the stack, not its bottom layer, is centred.
void GameController::FitBoardToArea() {
    // A level that needs the whole 9 x 9 window is shown at 1.0, every smaller one at 1.125, and
    // any level whose stack (its 3D layer offsets included) would spill out of the board's area
    // smaller still. Only the board scales: the bar keeps one width on every level.
    MapSpawner* spawner = mapSpawner.get();
    if (!spawner || !levelInfo_) return;
    engine::Node* board = spawner->node();
    const int size = std::max(levelInfo_->getActualSize(), 1);
    // Size 8 and below gives 8 * -0.125 + 2.125 = 1.125; size 9 gives 1.0.
    const float designed = static_cast<float>(size > 8 ? size : 8) * -0.125f + 2.125f;
    const GameInformation* catalogue = GameInformation::Instance();
    const float offset = levelInfo_->displayIn3D && catalogue ? catalogue->_3DTranslateOffset : 0.f;
    // The bottom layer is not shifted, so four layers with an offset of 5 drift by 3 * 5 = 15. A
    // flat level has no drift.
    const float drift = static_cast<float>(std::max(levelInfo_->layerCount - 1, 0)) * offset;
    // The board's rectangle spans nine cells whatever the level's size, so a ninth of it is one
    // cell before scaling.
    const engine::Vec2 cell = board->RectSize() * (1.f / 9.f);
    const engine::Vec2 extent{cell.x * static_cast<float>(size) + drift + kBoardMargin,
                              cell.y * static_cast<float>(size) + drift + kBoardMargin};
    // If the stack is 1000 wide and the area 900, the width allows 0.9, which wins over a designed
    // 1.125.
    const float fit = std::min({designed, boardAreaSize.x / extent.x, boardAreaSize.y / extent.y});
    // The shift below is scaled as well, because the drift shrinks or grows with the board: a
    // drift of 16 at scale 1.125 moves it 8 * 1.125 = 9 to the right and 9 down.
    board->localScale = engine::Vec2{1, 1} * fit;
    // Higher layers sit up and to the left: centre the whole stack, not the bottom layer.
    board->anchoredPosition = boardRestPosition_ + engine::Vec2{drift / 2, -drift / 2} * fit;
}

// Without a board builder the scale of the play layout is used, and without that 1.
float GameController::playScale() const {
    // The board's scale in design space: the tile pictures that leave it or return to it take it.
    const MapSpawner* spawner = mapSpawner.get();
    if (spawner) return spawner->node()->lossyScale().x;
    const engine::Node* layout = playLayout.get();
    return layout ? layout->localScale.x : 1.f;
}

void GameController::Refresh() {
    SetLabel(scoreText, std::to_string(score()));
    SetLabel(txtCombo, Translate("Combo") + " +" + std::to_string(currentCombo()));
    SetLabel(txtUndoCount, std::to_string(stock(HelpItemType::Undo)));
    SetLabel(txtHintCount, std::to_string(stock(HelpItemType::Hint)));
    SetLabel(txtShuffleCount, std::to_string(stock(HelpItemType::Shuffle)));
    RefreshTileCover();
}

// Only the alpha changes; the nodes stay active.
void GameController::SetUIActive(bool active) {
    const float alpha = active ? 1.f : 0.f;
    if (engine::CanvasGroup* g = topUIs.get()) g->SetAlpha(alpha);
    if (CatSlotController* bar = catSlotController.get())
        if (engine::CanvasGroup* g = bar->canvasGroup.get()) g->SetAlpha(alpha);
    if (engine::CanvasGroup* g = bottomUIs.get()) g->SetAlpha(alpha);
}

void GameController::SetHelpButtonsInteractable(bool interactable) {
    for (const auto* b : {&undoButton, &hintButton, &shuffleButton})
        if (engine::Button* button = b->get()) button->SetInteractable(interactable);
}

const ChapterInfo* GameController::PlayingChapter() const {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty()) return nullptr;
    const std::int32_t chapter = DataManager::Instance().chapterPlaying;
    if (chapter < 0 || chapter >= static_cast<std::int32_t>(catalogue->chapterInfos.size())) return nullptr;
    return &catalogue->chapterInfos[static_cast<size_t>(chapter)];
}

DealtBoard GameController::DealBoardOfLevel() {
    auto layout = std::make_shared<const BoardLayout>(BoardLayout::FromLevel(*levelInfo_));
    DealRules rules = DealRules::FromLevel(*levelInfo_, 0);
    if (const ChapterInfo* chapter = PlayingChapter())
        for (const TileTypeInfo& t : chapter->tileTypeInfos) rules.typeIds.push_back(t.id);
    rules.multiplier = RemoteConfig::GetIntValue(RemoteConfig::kUsedTileTypeCountMultiplier);
    rules.addition = RemoteConfig::GetIntValue(RemoteConfig::kUsedTileTypeCountAddition);
    // Map 2 is dealt by its own rule whenever it is played (its lesson may have been given
    // before a replay), map 1 never is.
    const DataManager& data = DataManager::Instance();
    rules.secondTutorialMap = !data.finishTutorialMap2 && data.showedTutorial1;
    DealtBoard board;
    deal_ = TileDeal{};
    DealBoard(std::move(layout), rules, engine::Random::Shared(), board, deal_);
    for (const std::string& problem : board.problems) engine::Log::Error("Level {}: {}", rules.levelName, problem);
    return board;
}

void GameController::StartModel(DealtBoard board) {
    // The board's tiles are the spawner's non-empty cells, in the model's order.
    boardTiles_.clear();
    if (const MapSpawner* spawner = mapSpawner.get())
        for (const auto& h : spawner->tileControllers)
            if (TileController* t = h.get(); t && t->state != TileState::Empty) boardTiles_.emplace_back(t);
    if (board.size() != boardTiles_.size()) {
        engine::Log::Error("GameController: the board and the level disagree ({} tiles, {} in the level)",
                           boardTiles_.size(), board.size());
        board.layout = std::make_shared<const BoardLayout>();
        board.types.clear();
        board.unknown.clear();
        boardTiles_.clear();
    }
    RulesConfig config;
    if (const GameInformation* catalogue = GameInformation::Instance()) {
        config.comboScores = catalogue->comboInfo.comboScores;
        config.comboTimes = catalogue->comboInfo.comboTimes;
    }
    if (chapter_)
        for (const TileTypeInfo& t : chapter_->tileTypeInfos) config.typeIds.push_back(t.id);
    config.maxTile = CatSlotController::kDefaultMaxTile;
    // The model lands a tile when its picture arrives, however long the player's motion setting
    // makes the flight.
    config.timings.flightSeconds = AnimatedPickedTileController::MoveSeconds();
    // The model goes on with the shared generator where the deal left it.
    session_ = std::make_unique<PlaySession>(std::move(board), std::move(config), engine::Random::Shared());
    modelClock_ = engine().time().time;
    for (size_t i = 0; i < boardTiles_.size(); ++i)
        if (TileController* t = boardTiles_[i].get()) {
            t->boardIndex = static_cast<std::int32_t>(i);
            t->onRetyped = {this, &GameController::OnTileRetyped};
        }
}

TileController* GameController::TileAt(int boardIndex) const {
    if (boardIndex < 0 || boardIndex >= static_cast<int>(boardTiles_.size())) return nullptr;
    return boardTiles_[static_cast<size_t>(boardIndex)].get();
}

// Checks both ways: the stored index must be in range and boardTiles_ must hold this very tile
// there. A tile with a stale index therefore gives -1 instead of another tile's number.
int GameController::BoardIndex(const TileController* tile) const {
    if (!tile || tile->boardIndex < 0 || tile->boardIndex >= static_cast<int>(boardTiles_.size())) return -1;
    return boardTiles_[static_cast<size_t>(tile->boardIndex)].get() == tile ? tile->boardIndex : -1;
}

void GameController::OnTileRetyped(TileController* tile) {
    if (applying_ || !session_) return;
    const int i = BoardIndex(tile);
    if (i >= 0) session_->rules().SetTile(i, tile->typeId(), tile->unknown);
}

bool GameController::playing() const { return session_ && session_->inPlay(); }

void GameController::Pause() {
    if (session_) session_->Pause();
    ApplyEvents();
}

void GameController::Resume() {
    if (session_) session_->Resume();
    ApplyEvents();
}

void GameController::OnTileTapped(TileController* tile) {
    if (applying_ || !session_) return;
    const int i = BoardIndex(tile);
    if (i < 0) return;
    // The session decides; a pick it takes shows through its events, as the hint's do.
    switch (session_->Tap(i)) {
        case RulesModel::Result::Done: ApplyEvents(); break;
        // The bar cannot take it until the triple flying in has left: the tile answers with a nudge,
        // so a quick tap is seen to be refused rather than lost without a word.
        case RulesModel::Result::BarFull: tile->Nudge(); break;
        default: break;
    }
}

void GameController::RefreshTileCover() {
    if (!session_) return;
    for (const auto& h : unpickedTiles) {
        TileController* t = h.get();
        if (!t || t->state == TileState::Empty) continue;
        const int i = BoardIndex(t);
        if (i < 0) continue;
        const TileState wanted =
            session_->rules().tile(i).state == TileState::Covered ? TileState::Covered : TileState::Revealed;
        if (t->state != wanted) t->SetState(wanted == TileState::Covered);
    }
}

void GameController::OnTilePicked(TileController* tile) {
    // The rules' own picks (the hint's) come back here from the tile; they are shown already.
    if (applying_ || !session_) return;
    // A pick from outside (a tap, the tutorial): the model decides, its events show it.
    const int i = BoardIndex(tile);
    if (i < 0) return;
    session_->rules().Pick(i);
    ApplyEvents();
}

void GameController::ShowComboTimeLeft() {
    engine::Slider* bar = comboBar.get();
    if (!bar || !session_) return;
    // The bar runs empty as the tweens run by default (OutQuad), over the model's time.
    const float left = session_->rules().comboTimeLeft();
    const float value = 1.f - engine::EaseValue(engine::Ease::OutQuad, 1.f - left);
    if (bar->value() != value) bar->SetValueWithoutNotify(value);
}

void GameController::OnMatch3Done() {
    // What a triple shows; the model has scored it and started the combo's time (the bar shows
    // it every frame).
    onMatch3();
    ShowComboTimeLeft();
    // The label's pulse is motion only: none under reduced motion.
    if (engine::Text* label = txtCombo.get(); label && !ComfortSettings::ReducedMotion()) {
        engine::Node* n = label->node();
        if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(n);
        engine::Sequence::Create(n)
            .Append(engine::NodeTween::Scale(n, 1.5f, 0.2f))
            .Append(engine::NodeTween::Scale(n, 1.f, 0.4f));
    }
}

void GameController::ApplyEvents() {
    if (!session_ || applying_) return;
    applying_ = true;
    CatSlotController* bar = catSlotController.get();
    // Events may add events (a view's pick runs no rules); take them in order until none is left.
    for (size_t k = 0; k < session_->events().size(); ++k) {
        const RulesEvent e = session_->events()[k];
        EventSounds::Play(e);
        TileController* tile = e.tile >= 0 && e.tile < static_cast<int>(boardTiles_.size())
                                   ? boardTiles_[static_cast<size_t>(e.tile)].get()
                                   : nullptr;
        switch (e.kind) {
            case RulesEventKind::TilePicked:
                if (tile) {
                    if (tile->state != TileState::Empty) tile->Pick();  // the hint's pick: the tile shows it
                    if (bar) bar->NewPickedTile(e.entry, tile);
                    std::erase(unpickedTiles, engine::Handle<TileController>(tile));
                }
                onPickTile();
                break;
            case RulesEventKind::CoverChanged:
                if (tile && tile->state != TileState::Empty) tile->SetState(e.value != 0);
                break;
            case RulesEventKind::TileLanded:
                if (bar) bar->ShowLanding(e.entry, e.value != 0, e.slot);
                break;
            case RulesEventKind::TripleFound:
                if (bar) bar->ShowTripleFound({e.entry, e.entry2, e.entry3});
                break;
            case RulesEventKind::TripleCleared:
                if (bar) bar->ShowTripleCleared({e.entry, e.entry2, e.entry3});
                break;
            case RulesEventKind::ClearFinished:
                if (bar) bar->ShowClearFinished({e.entry, e.entry2, e.entry3});
                break;
            case RulesEventKind::ComboChanged:
            case RulesEventKind::ScoreChanged: Refresh(); break;
            case RulesEventKind::UndoStarted:
                if (bar) bar->ShowUndo(e.entry);
                break;
            case RulesEventKind::TileReturned:
                if (bar) bar->ShowReturn(e.entry);
                if (tile) {
                    tile->state = TileState::Revealed;
                    tile->unknown = false;
                    tile->Refresh();
                    unpickedTiles.emplace_back(tile);
                }
                RefreshTileCover();
                break;
            case RulesEventKind::ShuffleStarted: ShowShuffle(); break;
            case RulesEventKind::ShuffleApplied: FinishShuffle(); break;
            case RulesEventKind::HelpStarted: SetHelpButtonsInteractable(false); break;
            case RulesEventKind::HelpFinished: SetHelpButtonsInteractable(true); break;
            case RulesEventKind::CellAdded:
                if (bar) bar->ShowCellAdded();
                break;
            case RulesEventKind::Won:
                applying_ = false;
                WinGame();
                applying_ = true;
                break;
            case RulesEventKind::Lost:
                applying_ = false;
                LoseGame();
                applying_ = true;
                break;
        }
    }
    session_->ClearEvents();
    applying_ = false;
}

void GameController::WinGame() {
    if (won_) return;
    if (const WinScreen* screen = winScreen.get(); screen && screen->IsOpen()) return;
    won_ = true;
    if (session_) session_->End();
    bool isWinNewLevel = false;
    DataManager& data = DataManager::Instance();
    if (data.finishTutorialMap2 && data.chapterDatas) {
        const GameInformation* catalogue = GameInformation::Instance();
        const WonLevel level{
            .chapter = data.chapterPlaying,
            .level = data.levelPlaying,
            .chapterCount = catalogue ? static_cast<std::int32_t>(catalogue->chapterInfos.size()) : 0,
            .levelCount = chapter_ ? static_cast<std::int32_t>(chapter_->levelInfos.size()) : 0,
        };
        isWinNewLevel = RecordWin(*data.chapterDatas, level);
        AnalyticsLog::Send(fmt::format(AnalyticsLog::kGameEndEvent, data.chapterPlaying + 1, data.levelPlaying + 1));
    }
    if (PauseScreen* pause = pauseScreen.get()) pause->Dismiss();
    onWinScreenShow();
    engine::Platform::Audio().Play("win");
    if (WinScreen* screen = winScreen.get()) screen->Show(isWinNewLevel);
    else engine::Log::Debug("Level won (no win screen in this scene)");
}

void GameController::LoseGame() {
    // The session has ended play with the loss; it is shown once.
    if (lost_ || won_) return;
    lost_ = true;
    if (session_) session_->End();
    if (PauseScreen* pause = pauseScreen.get()) pause->Dismiss();
    if (LoseScreen* screen = popupLoseScreen.get()) screen->Show();
    else engine::Log::Debug("Level lost (no lose screen in this scene)");
}

void GameController::Revive() {
    lost_ = false;
    if (!session_) return;
    // Back in play, and the hint runs without a stock: it picks what completes a triple with a
    // kind in the bar, which makes room.
    SyncTypeOrder();
    session_->Revive();
    ApplyEvents();
}

void GameController::SyncTypeOrder() {
    if (!chapter_) return;
    std::vector<std::int32_t> order;
    for (const TileTypeInfo& t : chapter_->tileTypeInfos) order.push_back(t.id);
    session_->rules().SetTypeOrder(order);
}

void GameController::PauseOnClick() {
    // An ended level has its own screen up; pausing it would hand play back on Continue.
    if (won_ || lost_) return;
    if (PauseScreen* screen = pauseScreen.get()) screen->Show();
}

// A loadScene callback, when set, takes the place of the engine's own loading.
void GameController::LoadScene(const std::string& name) {
    if (loadScene) loadScene(name);
    else engine().LoadScene(name);
}

// Moves the saved level by one and reloads the scene, crossing into the neighbouring chapter at
// either end. With 20 levels in chapter 0, a step right from level 19 leads to chapter 1, level 0,
// and a step left from there leads back to level 19. Locked levels are not held back.
void GameController::StepLevel(int direction) {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty()) return;
    DataManager& data = DataManager::Instance();
    const auto chapters = static_cast<std::int32_t>(catalogue->chapterInfos.size());
    auto levelCount = [&](std::int32_t chapter) {
        // Until the tutorial is finished its maps are the list, whatever the chapter.
        if (!data.finishTutorialMap2) return static_cast<std::int32_t>(catalogue->tutorialMapInfos.size());
        if (chapter < 0 || chapter >= chapters) return 0;
        return static_cast<std::int32_t>(catalogue->chapterInfos[static_cast<size_t>(chapter)].levelInfos.size());
    };
    std::int32_t chapter = data.chapterPlaying;
    std::int32_t level = data.levelPlaying + direction;
    if (level >= levelCount(chapter)) {
        // The tutorial maps and the last chapter end the list: the key stops there.
        if (!data.finishTutorialMap2 || chapter + 1 >= chapters) return;
        ++chapter;
        level = 0;
    } else if (level < 0) {
        if (!data.finishTutorialMap2 || chapter <= 0) return;
        --chapter;
        // A chapter without levels would give -1 here; the level is kept at 0.
        level = std::max(levelCount(chapter) - 1, 0);
    }
    data.chapterPlaying = chapter;
    data.levelPlaying = level;
    LoadScene(kGameplayScene);
}

void GameController::Update() {
    if (!started_) return;
    if (session_) {
        // Game time as the engine counts it (its waits compare this clock), not the frame's
        // rounded delta.
        const double now = engine().time().time;
        session_->Advance(now - modelClock_);
        modelClock_ = now;
        ApplyEvents();
        ShowComboTimeLeft();
    }
    // The designers' level keys: Ctrl with an arrow, the plain arrows being the player's focus.
    if (!engine::Input::GetKey(engine::Key::LeftControl) && !engine::Input::GetKey(engine::Key::RightControl)) return;
    if (engine::Input::GetKeyDown(engine::Key::RightArrow)) StepLevel(+1);
    else if (engine::Input::GetKeyDown(engine::Key::LeftArrow)) StepLevel(-1);
}

}  // namespace kestrune
