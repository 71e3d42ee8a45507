// GameController: level start, cover refresh, picks, combo scoring, win and loss, designers' keys.
// The help items are in GameControllerHelpItems.cpp.
#include "gameplay/GameController.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/tween/NodeTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Input.h"
#include "gameplay/AnalyticsLog.h"
#include "gameplay/BannerAds.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

constexpr const char* kGameplayScene = "Gameplay";

void SetLabel(const engine::Handle<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->SetText(std::move(text));
}

std::string Translate(const std::string& term) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    const engine::Localization* l = e ? e->GetService<engine::Localization>() : nullptr;
    return l ? l->Translate(term) : term;
}

}  // namespace

void GameController::Awake() { instance_ = this; }

void GameController::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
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
    const auto& list = tutorialMap_ ? catalogue->tutorialMapInfos : chapter_->levelInfos;
    if (list.empty() && !levelOverride) {
        engine::Log::Error("GameController: {} has no levels; nothing to play",
                           tutorialMap_ ? std::string("the tutorial") : chapter_->chapterNameTerm);
        return false;
    }
    const auto count = static_cast<std::int32_t>(list.size());
    // The level the saved data names (the designers' tools play their own instead).
    auto pick = [&](std::int32_t index) {
        return levelOverride ? levelOverride : list[static_cast<size_t>(index)];
    };
    if (count > 0 && (tutorialMap_ || !chapter_->isInfinite)) {
        if (data.levelPlaying < 0 || data.levelPlaying >= count) {
            const std::int32_t fixed = std::clamp(data.levelPlaying, 0, count - 1);
            engine::Log::Error("GameController: saved level {} is not in {}; playing level {}", data.levelPlaying,
                               tutorialMap_ ? std::string("the tutorial maps") : chapter_->chapterNameTerm, fixed);
            data.levelPlaying = fixed;
        }
    }
    // The labels are only written (and their terms only looked up) when the scene has them.
    engine::Text* level = levelText.get();
    engine::Text* chapter = chapterText.get();
    if (tutorialMap_) {
        levelInfo_ = pick(data.levelPlaying);
        if (level) level->SetText(fmt::format("{} {}", Translate("tutorial"), data.levelPlaying + 1));
        if (chapter) chapter->SetText(Translate("tutorial"));
        if (engine::Node* pause = btnPause.get()) pause->SetActive(false);
    } else if (chapter_->isInfinite) {
        levelInfo_ = levelOverride ? levelOverride : list[static_cast<size_t>(engine::Random::Range(0, count))];
        if (level) level->SetText(Translate("Level") + " \u221E");
        if (chapter) chapter->SetText(chapter_->chapterName());
    } else {
        levelInfo_ = pick(data.levelPlaying);
        if (level) level->SetText(fmt::format("{} {}", Translate("Level"), data.levelPlaying + chapter_->startLevel));
        if (chapter) chapter->SetText(chapter_->chapterName());
        AnalyticsLog::Send(fmt::format(AnalyticsLog::kGameStartEvent, data.chapterPlaying + 1, data.levelPlaying + 1));
    }
    return levelInfo_ != nullptr;
}

void GameController::StartLevel() {
    // Until the board stands, nothing may be picked (the flag is shared with the last level).
    playing = false;
    DataManager& data = DataManager::Instance();
    data.CheckPowerUpItemLimit999();
    data.CountPlayStart();
    clearBackKeyCallbacks();
    if (!ChooseLevel()) return;

    if (engine::Node* bg = backgroundContainer.get()) {
        auto it = backgroundTemplates.find(chapter_->gameplayBackgroundTemplate);
        if (it != backgroundTemplates.end()) engine().Instantiate(it->second, bg);
        else if (!chapter_->gameplayBackgroundTemplate.empty())
            engine::Log::Warning("GameController: no play background named \"{}\"", chapter_->gameplayBackgroundTemplate);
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
            unpickedTiles.emplace_back(t);
        }
    // The deal plants triples under covered tiles, so the cover states come first.
    Refresh();
    spawner->AssignType();
    spawner->AssignUnknownTiles();

    if (CatSlotController* bar = catSlotController.get()) bar->onMatch3Done = {this, &GameController::OnMatch3Done};
    score = 0;
    currentCombo = 0;
    if (LoseScreen* lose = popupLoseScreen.get()) lose->onDoneAd = {this, &GameController::Revive};
    playing = true;
    started_ = true;

    // A level that needs the whole 9 x 9 window is shown at 1.0, every smaller one at 1.125.
    const int size = levelInfo_->getActualSize();
    const float s = static_cast<float>(size > 8 ? size : 8);
    if (engine::Node* layout = playLayout.get()) layout->localScale = engine::Vec2{1, 1} * (s * -0.125f + 2.125f);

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

float GameController::playScale() const {
    const engine::Node* layout = playLayout.get();
    return layout ? layout->localScale.x : 1.f;
}

void GameController::Refresh() {
    const DataManager& data = DataManager::Instance();
    SetLabel(scoreText, std::to_string(score));
    SetLabel(txtCombo, "Combo +" + std::to_string(currentCombo));
    SetLabel(txtUndoCount, std::to_string(data.undoCount));
    SetLabel(txtHintCount, std::to_string(data.hintCount));
    SetLabel(txtShuffleCount, std::to_string(data.shuffleCount));
    RefreshTileCover();
}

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

void GameController::RefreshTileCover() {
    if (levelInfo_) cover_.Refresh(*levelInfo_, unpickedTiles);
}

void GameController::OnTilePicked(TileController* tile) {
    if (CatSlotController* bar = catSlotController.get()) bar->NewPickedTile(tile);
    auto it = std::find(unpickedTiles.begin(), unpickedTiles.end(), tile);
    if (it != unpickedTiles.end()) unpickedTiles.erase(it);
    // The cover refresh after a pick: only the tiles under the picked one can change.
    if (levelInfo_ && tile) cover_.RemoveTile(*levelInfo_, *tile, unpickedTiles);
    onPickTile();
}

void GameController::SetComboValue(float value) {
    comboValue_ = value;
    if (engine::Slider* bar = comboBar.get()) bar->SetValueWithoutNotify(value);
}

void GameController::OnMatch3Done() {
    onMatch3();
    const GameInformation* catalogue = GameInformation::Instance();
    const ComboInfo empty;
    const ComboInfo& combo = catalogue ? catalogue->comboInfo : empty;
    const auto steps = static_cast<std::int32_t>(std::min(combo.comboScores.size(), combo.comboTimes.size()));
    const std::int32_t step = std::clamp(currentCombo, 0, std::max(steps - 1, 0));
    const std::int32_t gained = steps > 0 ? combo.comboScores[static_cast<size_t>(step)] : 0;

    // A new triple before the bar runs empty stops the old run, so its reset never happens.
    comboTween_.Kill();
    if (engine::Slider* bar = comboBar.get())
        if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(bar);
    SetComboValue(1);
    const float seconds = steps > 0 ? combo.comboTimes[static_cast<size_t>(step)] : 0.f;
    comboTween_ = engine::Tween::To(
                      this, [this] { return comboValue_; }, [this](float v) { SetComboValue(v); }, 0.f, seconds)
                      .OnComplete([this] {
                          currentCombo = 0;
                          Refresh();
                      });
    if (engine::Text* label = txtCombo.get()) {
        engine::Node* n = label->node();
        if (engine::TweenManager* tweens = engine::TweenManager::Find()) tweens->KillTweensOf(n);
        engine::Sequence::Create(n)
            .Append(engine::NodeTween::Scale(n, 1.5f, 0.2f))
            .Append(engine::NodeTween::Scale(n, 1.f, 0.4f));
    }
    if (currentCombo < steps - 1) ++currentCombo;
    score += gained;
    Refresh();
    if (unpickedTiles.empty() && waitUntilAllTilesAndWinRoutine == 0)
        waitUntilAllTilesAndWinRoutine = StartRoutine(WaitUntilAllTilesAndWin());
}

engine::Routine GameController::WaitUntilAllTilesAndWin() {
    // The last clear animation must be over, and nothing may be left in the bar or on the board
    // (a triple still flying in, or a tile taken back by undo, keeps the level going).
    co_await engine::WaitUntil([this] {
        const CatSlotController* bar = catSlotController.get();
        return unpickedTiles.empty() && (!bar || (bar->animatingTiles.empty() && bar->pickedTiles.empty()));
    });
    WinGame();
}

void GameController::WinGame() {
    if (won_) return;
    if (const WinScreen* screen = winScreen.get(); screen && screen->IsOpen()) return;
    won_ = true;
    playing = false;
    bool isWinNewLevel = false;
    DataManager& data = DataManager::Instance();
    if (data.finishTutorialMap2 && data.chapterDatas) {
        auto& records = *data.chapterDatas;
        auto record = std::find_if(records.begin(), records.end(),
                                   [&](const ChapterData& r) { return r.id == data.chapterPlaying; });
        const std::int32_t previous = record != records.end() ? record->clearLevel : -1;
        if (record != records.end()) record->clearLevel = std::max(previous, data.levelPlaying);
        auto latest = std::find_if(records.rbegin(), records.rend(), [](const ChapterData& r) { return r.unlocked; });
        if (latest != records.rend() && data.chapterPlaying == latest->id && data.levelPlaying == latest->unlockedLevel) {
            latest->unlockedLevel = data.levelPlaying + 1;
            const GameInformation* catalogue = GameInformation::Instance();
            const auto chapterCount = catalogue ? static_cast<std::int32_t>(catalogue->chapterInfos.size()) : 0;
            const auto levelCount = chapter_ ? static_cast<std::int32_t>(chapter_->levelInfos.size()) : 0;
            if (latest->unlockedLevel >= levelCount) {
                latest->unlockedLevel -= 1;
                if (latest->id < chapterCount - 1) {
                    const std::int32_t nextId = latest->id + 1;
                    auto next = std::find_if(records.begin(), records.end(),
                                             [&](const ChapterData& r) { return r.id == nextId; });
                    if (next != records.end()) {
                        next->unlocked = true;
                        next->unlockedLevel = 0;
                    }
                }
            }
        }
        AnalyticsLog::Send(fmt::format(AnalyticsLog::kGameEndEvent, data.chapterPlaying + 1, data.levelPlaying + 1));
        isWinNewLevel = previous < data.levelPlaying;
    }
    onWinScreenShow();
    engine::Platform::Audio().Play("win");
    if (WinScreen* screen = winScreen.get()) screen->Show(isWinNewLevel);
    else engine::Log::Debug("Level won (no win screen in this scene)");
}

void GameController::LoseGame() {
    if (!playing) return;
    playing = false;
    lost_ = true;
    if (LoseScreen* screen = popupLoseScreen.get()) screen->Show();
    else engine::Log::Debug("Level lost (no lose screen in this scene)");
}

void GameController::Revive() {
    playing = true;
    lost_ = false;
    StartRoutine(DoHint());
}

void GameController::PauseOnClick() {
    if (PauseScreen* screen = pauseScreen.get()) screen->Show();
}

void GameController::LoadScene(const std::string& name) {
    if (loadScene) loadScene(name);
    else engine().LoadScene(name);
}

void GameController::StepLevel(int direction) {
    const GameInformation* catalogue = GameInformation::Instance();
    if (!catalogue || catalogue->chapterInfos.empty()) return;
    DataManager& data = DataManager::Instance();
    const auto chapters = static_cast<std::int32_t>(catalogue->chapterInfos.size());
    auto levelCount = [&](std::int32_t chapter) {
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
        level = std::max(levelCount(chapter) - 1, 0);
    }
    data.chapterPlaying = chapter;
    data.levelPlaying = level;
    LoadScene(kGameplayScene);
}

void GameController::Update() {
    if (!started_) return;
    if (engine::Input::GetKeyDown(engine::Key::RightArrow)) StepLevel(+1);
    else if (engine::Input::GetKeyDown(engine::Key::LeftArrow)) StepLevel(-1);
}

}  // namespace kestrune
