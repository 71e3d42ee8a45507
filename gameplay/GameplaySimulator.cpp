/*
 * Sets up an engine with the simulator's own services and a registered headless scene, then starts
 * levels in it one after another. Both constructors run Init first and differ only in how they
 * fill the catalogue. DealLevel goes through StartLevel, and that through LoadLevel, so each call
 * writes the player data anew and loads a new scene. A controller from an earlier call should
 * therefore not be kept.
 */
#include "gameplay/GameplaySimulator.h"

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/HeadlessPlayScene.h"
#include "gameplay/MapSpawner.h"
#include "gameplay/TileController.h"

namespace kestrune {

void GameplaySimulator::Init() {
    DataManager::Unload();
    engine_ = std::make_unique<engine::Engine>();
    // The engine is handed pointers to members of this object, so these must outlive it.
    engine_->SetService<engine::SettingsStore>(&settings_);
    engine_->SetService<engine::AudioManager>(&audio_);
    engine_->SetService<engine::Localization>(&localization_);
    engine_->SetService<AnalyticsLog>(&analytics_);
    engine_->RegisterScene(HeadlessPlayScene::kSceneName, [](engine::Scene& s) { HeadlessPlayScene::Build(s, false); });
    // As in the game: tweens of a scene that is replaced are dropped silently.
    engine::TweenManager::Of(*engine_).SetSafeMode(true);
    // The catalogue hangs from the persistent root, not from the play scene, because catalogue_ is
    // used across scene loads.
    engine::Node* node = engine_->persistentRoot()->AddChild("GameInformation");
    catalogue_ = node->AddComponent<GameInformation>();
}

GameplaySimulator::GameplaySimulator(const std::filesystem::path& contentRoot) {
    Init();
    ok_ = catalogue_->LoadCatalogue(contentRoot);
}

GameplaySimulator::GameplaySimulator(const std::function<void(GameInformation&)>& fillCatalogue) {
    Init();
    fillCatalogue(*catalogue_);
    ok_ = true;
}

GameplaySimulator::~GameplaySimulator() {
    // The engine goes while its services still exist, and the player data only after it.
    engine_.reset();
    DataManager::Unload();
}

GameController* GameplaySimulator::controller() {
    engine::Scene* scene = engine_->activeScene();
    return scene ? HeadlessPlayScene::Controller(*scene) : nullptr;
}

GameController* GameplaySimulator::LoadLevel(const std::shared_ptr<LevelInfo>& level, const Options& options) {
    DataManager& data = DataManager::Instance();
    data.chapterPlaying = options.chapter;
    // Map 1 gives levelPlaying 1, the first tutorial marked as shown and the second not; map 0
    // leaves both unshown; -1 marks everything as done and plays index 0.
    data.levelPlaying = options.tutorialMap >= 0 ? options.tutorialMap : 0;
    data.finishTutorialMap2 = options.tutorialMap < 0;
    data.showedTutorial1 = options.tutorialMap != 0;
    data.showedTutorial2 = options.tutorialMap < 0;
    const std::int32_t stock = options.useHelpItems ? DataManager::kFirstStartItemCount : 0;
    data.undoCount = data.hintCount = data.shuffleCount = stock;
    analytics_.events.clear();
    engine_->LoadScene(HeadlessPlayScene::kSceneName);
    GameController* game = controller();
    if (!game) return nullptr;
    // Set between the scene load and the first frame, since that frame starts the level.
    game->levelOverride = level;
    return game;
}

GameController* GameplaySimulator::StartLevel(const std::shared_ptr<LevelInfo>& level, const Options& options) {
    GameController* game = LoadLevel(level, options);
    if (game) engine_->RunFrame(kFrameSeconds);  // the level starts on the controller's first frame
    return game;
}

GameplaySimulator::Deal GameplaySimulator::DealLevel(const std::shared_ptr<LevelInfo>& level, const Options& options) {
    Deal deal;
    GameController* game = StartLevel(level, options);
    // Without a controller or spawner the deal comes back empty, with no problem listed.
    if (!game || !game->mapSpawner) return deal;
    const MapSpawner& spawner = *game->mapSpawner;
    deal.problems = game->lastDeal().problems;
    for (const auto& h : spawner.tileControllers) {
        const TileController* t = h.get();
        if (!t || t->state == TileState::Empty) continue;
        deal.tiles.push_back({t->layer, t->pos, t->typeId(), t->unknown, t->state});
    }
    return deal;
}

}  // namespace kestrune
