// GameController's help items: undo, hint (also the revival's pick) and shuffle. Each disables
// the three help buttons and sets performingHelpItemAction, which also blocks taps on tiles and
// the slot bar's loss test, until it is over.
#include <algorithm>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {
namespace {

std::vector<engine::Handle<TileController>> TilesOfType(const std::vector<engine::Handle<TileController>>& tiles,
                                                        std::int32_t typeId) {
    std::vector<engine::Handle<TileController>> out;
    for (const auto& h : tiles)
        if (const TileController* t = h.get(); t && t->typeId() == typeId) out.push_back(h);
    return out;
}

}  // namespace

void GameController::OfferHelpItem(HelpItemType type) {
    if (onOfferHelpItem) onOfferHelpItem(type);
    else engine::Log::Debug("No {} left (the offer of more comes with the offers popups)", HelpItemTypeName(type));
}

void GameController::FinishHelpItem() {
    SetHelpButtonsInteractable(true);
    performingHelpItemAction = false;
    if (CatSlotController* bar = catSlotController.get()) bar->RunPendingLossTest();
}

void GameController::UndoOnClick() {
    DataManager& data = DataManager::Instance();
    if (data.undoCount <= 0) {
        OfferHelpItem(HelpItemType::Undo);
        return;
    }
    CatSlotController* bar = catSlotController.get();
    if (!playing || !bar || !bar->CanUndo()) return;
    --data.undoCount;
    Refresh();
    SetHelpButtonsInteractable(false);
    performingHelpItemAction = true;
    bar->Undo({this, &GameController::FinishHelpItem});
}

void GameController::HintOnClick() {
    if (!playing) return;
    DataManager& data = DataManager::Instance();
    if (data.hintCount > 0) {
        --data.hintCount;
        Refresh();
        StartRoutine(DoHint());
    } else {
        OfferHelpItem(HelpItemType::Hint);
    }
}

engine::Routine GameController::DoHint() {
    SetHelpButtonsInteractable(false);
    performingHelpItemAction = true;
    CatSlotController* bar = catSlotController.get();
    std::int32_t chosenType = -1;
    std::vector<engine::Handle<TileController>> chosenTiles;
    if (bar && !bar->pickedTiles.empty()) {
        // The first bar entry whose type still has enough tiles on the board decides.
        for (const auto& entry : bar->pickedTiles) {
            const PickedTileController* place = entry.get();
            const TileController* tile = place ? place->tile.get() : nullptr;
            if (!tile) continue;
            auto board = TilesOfType(unpickedTiles, tile->typeId());
            if (static_cast<int>(board.size()) >= 3 - bar->CountOfType(tile->typeId())) {
                chosenType = tile->typeId();
                chosenTiles = std::move(board);
                break;
            }
        }
    } else if (chapter_) {
        for (const TileTypeInfo& type : chapter_->tileTypeInfos) {
            auto board = TilesOfType(unpickedTiles, type.id);
            if (board.size() >= 3) {
                chosenType = type.id;
                chosenTiles = std::move(board);
                break;
            }
        }
    }
    if (chosenType >= 0) co_await PickHintTiles(chosenType, std::move(chosenTiles));
    co_await engine::WaitSeconds(kHintPickInterval);
    // The help item lasts until its tiles have reached the bar: a revival from a full bar holds
    // one entry too many until the triple clears, and the loss test must not see it before.
    co_await engine::WaitWhile([this] {
        const CatSlotController* b = catSlotController.get();
        return b && b->AnyTileMoving();
    });
    FinishHelpItem();
}

engine::Routine GameController::PickHintTiles(std::int32_t hintTileID,
                                              std::vector<engine::Handle<TileController>> unpickedHintTiles) {
    const CatSlotController* bar = catSlotController.get();
    const int inBar = bar ? bar->CountOfType(hintTileID) : 0;
    for (int i = 0; i < 3 - inBar && !unpickedHintTiles.empty(); ++i) {
        const int r = engine::Random::Range(0, static_cast<int>(unpickedHintTiles.size()));
        engine::Handle<TileController> tile = unpickedHintTiles[static_cast<size_t>(r)];
        unpickedHintTiles.erase(unpickedHintTiles.begin() + r);
        if (TileController* t = tile.get()) t->Pick();
        co_await engine::WaitSeconds(kHintPickInterval);
    }
}

void GameController::ShuffleOnClick() {
    if (!playing) return;
    DataManager& data = DataManager::Instance();
    if (data.shuffleCount <= 0) {
        OfferHelpItem(HelpItemType::Shuffle);
        return;
    }
    --data.shuffleCount;
    Refresh();
    SetHelpButtonsInteractable(false);
    performingHelpItemAction = true;

    struct Dealt {
        engine::Handle<TileController> target;
        std::int32_t typeId;
        bool unknown;
    };
    std::vector<engine::Handle<TileController>> pool = unpickedTiles;
    std::vector<engine::Handle<engine::Node>> layerNodes;
    engine::Node* pictures = animatedTileContainer.get();
    if (pictures && !animatedTileTemplate.empty() && levelInfo_)
        for (int l = 0; l < levelInfo_->layerCount; ++l) {
            engine::Node* n = pictures->AddChild("ShuffleLayer" + std::to_string(l));
            n->localScale = {1, 1};
            layerNodes.emplace_back(n);
        }
    std::vector<Dealt> dealt;
    dealt.reserve(unpickedTiles.size());
    const float scale = playScale();
    for (const auto& targetHandle : unpickedTiles) {
        TileController* target = targetHandle.get();
        const int r = engine::Random::Range(0, static_cast<int>(pool.size()));
        TileController* source = pool[static_cast<size_t>(r)].get();
        pool.erase(pool.begin() + r);
        if (!target || !source) continue;
        dealt.push_back({targetHandle, source->typeId(), source->unknown});
        source->SetVisible(false);
        target->SetVisible(false);
        if (target->layer >= 0 && target->layer < static_cast<int>(layerNodes.size())) {
            engine::Node* layerNode = layerNodes[static_cast<size_t>(target->layer)].get();
            engine::Node* picNode = engine().Instantiate(animatedTileTemplate, layerNode);
            if (auto* pic = picNode->GetComponent<AnimatedPickedTileController>()) {
                picNode->SetPosition(source->node()->position());
                pic->SetData(source->info, target->state == TileState::Covered, source->unknown);
                picNode->localScale = engine::Vec2{1, 1} * scale;
                picNode->SetSize(source->node()->RectSize());
                pic->MoveTo(target->node()->position(), {}, false);
            }
        }
    }
    Invoke(kShuffleSeconds, [this, dealt = std::move(dealt), layerNodes = std::move(layerNodes)] {
        for (const Dealt& d : dealt)
            if (TileController* t = d.target.get()) {
                t->SetTileType(chapter_ ? chapter_->FindTileType(d.typeId) : t->info);
                t->SetUnknown(d.unknown);
            }
        for (const auto& h : unpickedTiles)
            if (TileController* t = h.get()) t->SetVisible(true);
        for (const auto& n : layerNodes)
            if (engine::Node* node = n.get()) engine().Destroy(node);
        FinishHelpItem();
    });
}

}  // namespace kestrune
