// The service templates and the bootstrap (see ServiceTemplates.h).
#include "app/scenes/ServiceTemplates.h"

#include <filesystem>

#include "app/ApplicationController.h"
#include "app/AutoLoadSingleTonObjects.h"
#include "app/LoadingCanvas.h"
#include "app/SceneLoader.h"
#include "app/scenes/RewardPopups.h"
#include "app/scenes/SceneKit.h"
#include "app/scenes/ServiceBuilders.h"
#include "content/GameInformation.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiSystem.h"
#include "services/ZefMobileAdsManager.h"
#include "ui/BlockInteractionCanvasController.h"
#include "ui/PressBackKeyController.h"

namespace kestrune {

using namespace scenekit;

namespace {

// The folder that holds Assets/: the UI system's asset root, or the working folder.
std::filesystem::path ContentRoot() {
    engine::UiSystem* ui = engine::UiSystem::Current();
    return ui ? ui->sprites().assetRoot() : std::filesystem::path(".");
}

void BuildApplicationController(engine::Node& n) { n.AddComponent<ApplicationController>(); }

void BuildCatalogue(engine::Node& n) {
    auto* info = n.AddComponent<GameInformation>();
    (void)info->LoadCatalogue(ContentRoot());
}

engine::AnimationClip FadeClip(bool in) {
    engine::AnimationClip clip;
    clip.length = SceneLoader::kFadeSeconds;
    clip.sample = [in](engine::Node& node, float t) {
        if (auto* group = node.GetComponent<engine::CanvasGroup>()) {
            const float k = t / SceneLoader::kFadeSeconds;
            group->SetAlpha(in ? k : 1 - k);
        }
    };
    return clip;
}

// The fade overlay: black over the whole window, taking every touch while a change runs.
void BuildSceneLoader(engine::Node& n) {
    n.StretchToParent();
    n.AddComponent<engine::Canvas>()->sortingOrder = kFadeSortingOrder;
    AddImage(&n, engine::Color::Black());
    n.AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* anim = n.AddComponent<engine::Animator>();
    anim->useUnscaledTime = true;
    anim->AddClip(SceneLoader::kFadeIn, FadeClip(true));
    anim->AddClip(SceneLoader::kFadeOut, FadeClip(false));
    n.AddComponent<SceneLoader>()->anim = anim;
}

void BuildLoadingCanvas(engine::Node& n) {
    n.StretchToParent();
    n.AddComponent<engine::Canvas>()->sortingOrder = kBusyOverlaySortingOrder;
    AddImage(&n, engine::Color{0, 0, 0, 0.55f});
    AddTermLabel(&n, "Label", "pleaseWait", {0, 0}, {900, 120}, 64);
    n.AddComponent<LoadingCanvas>();
}

void BuildBlocker(engine::Node& n) {
    n.StretchToParent();
    n.AddComponent<engine::Canvas>()->sortingOrder = kBlockerSortingOrder;
    // Invisible, but a raycast target: touches stop here.
    AddImage(&n, engine::Color::Clear());
    n.AddComponent<BlockInteractionCanvasController>();
}

void BuildBackKeyController(engine::Node& n) {
    auto* keys = n.AddComponent<PressBackKeyController>();
    keys->isBusyOverlayShowing = [] {
        const LoadingCanvas* overlay = LoadingCanvas::Instance();
        // A full-screen ad takes the back key itself.
        return (overlay && overlay->IsShowing()) || ZefMobileAdsManager::isShowingFullScreenAds;
    };
}

}  // namespace

std::vector<engine::NodeTemplate> ServiceTemplates() {
    // The catalogue comes first: the application controller loads the player data when it wakes,
    // and the progress repair measures saved levels against the catalogue's chapters.
    return {
        {"GameInformation", BuildCatalogue},
        {"ApplicationController", BuildApplicationController},
        {"SceneLoader", BuildSceneLoader},
        {"LoadingCanvas", BuildLoadingCanvas},
        {"FirebaseInit", BuildFirebaseInit},
        {"ZefMobileAdsManager", BuildAdsManager},
        {"RateUsManager", BuildRateUsManager},
        {"BlockInteractionCanvas", BuildBlocker},
        {"PressBackKeyController", BuildBackKeyController},
        {"PopupNoticeController", BuildNoticePopup},
        {"PopupRewardController", BuildRewardPopup},
    };
}

void AddBootstrap(engine::Scene& scene) {
    engine::Node* n = scene.root()->AddChild("Bootstrap");
    n->AddComponent<AutoLoadSingleTonObjects>()->singletonObjects = ServiceTemplates();
}

}  // namespace kestrune
