// GameController's help items: undo, hint (also the revival's pick) and shuffle. The stocks are
// the saved record's (a tutorial map's own); the play session decides whether an item runs, is
// offered or refused, and spends the stock; the item runs in the rules, whose events disable the
// three help buttons until it is over (performingHelpItemAction() reads the rules). The shuffle's
// moving pictures are shown here.
#include <algorithm>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/AnimatedPickedTileController.h"
#include "gameplay/CatSlotController.h"
#include "gameplay/GameController.h"
#include "gameplay/PickedTileController.h"
#include "gameplay/TileController.h"

namespace kestrune {

std::int32_t& GameController::Stock(HelpItemType type) {
    // The tutorial maps teach the items with stocks of their own: the lessons spend nothing the
    // player has saved.
    if (tutorialMap_) return tutorialStocks_[static_cast<size_t>(type)];
    DataManager& data = DataManager::Instance();
    switch (type) {
        case HelpItemType::Undo: return data.undoCount;
        case HelpItemType::Hint: return data.hintCount;
        case HelpItemType::Shuffle: break;
    }
    return data.shuffleCount;
}

std::int32_t GameController::stock(HelpItemType type) const {
    if (tutorialMap_) return tutorialStocks_[static_cast<size_t>(type)];
    const DataManager& data = DataManager::Instance();
    switch (type) {
        case HelpItemType::Undo: return data.undoCount;
        case HelpItemType::Hint: return data.hintCount;
        case HelpItemType::Shuffle: break;
    }
    return data.shuffleCount;
}

void GameController::OfferHelpItem(HelpItemType type) {
    if (onOfferHelpItem) onOfferHelpItem(type);
    else engine::Log::Debug("No {} left (the offer of more comes with the offers popups)", HelpItemTypeName(type));
}

void GameController::UseHelpItem(HelpItemType type) {
    if (!session_) {
        if (stock(type) <= 0) OfferHelpItem(type);
        return;
    }
    if (type == HelpItemType::Hint) SyncTypeOrder();
    switch (session_->UseHelpItem(type, Stock(type))) {
        case PlaySession::HelpAnswer::Done:
            Refresh();
            ApplyEvents();
            break;
        case PlaySession::HelpAnswer::OfferNeeded: OfferHelpItem(type); break;
        case PlaySession::HelpAnswer::Refused: break;
    }
}

void GameController::UndoOnClick() { UseHelpItem(HelpItemType::Undo); }

void GameController::HintOnClick() { UseHelpItem(HelpItemType::Hint); }

void GameController::DoHint() {
    if (!session_) return;
    SyncTypeOrder();
    if (session_->FreeHint() == RulesModel::Result::Done) ApplyEvents();
}

void GameController::ShuffleOnClick() { UseHelpItem(HelpItemType::Shuffle); }

void GameController::AddCellToRules() {
    if (!session_) return;
    if (session_->AddCell() == RulesModel::Result::Done) ApplyEvents();
}

void GameController::ShowShuffle() {
    // Every board tile's picture moves from its source tile to it; the types change when the
    // model says the shuffle is over.
    const std::vector<int>& sources = session_->rules().shufflePermutation();
    engine::Node* pictures = animatedTileContainer.get();
    shuffleLayers_.clear();
    if (pictures && !animatedTileTemplate.empty() && levelInfo_)
        for (int l = 0; l < levelInfo_->layerCount; ++l) {
            engine::Node* n = pictures->AddChild("ShuffleLayer" + std::to_string(l));
            n->localScale = {1, 1};
            shuffleLayers_.emplace_back(n);
        }
    const float scale = playScale();
    for (size_t k = 0; k < unpickedTiles.size() && k < sources.size(); ++k) {
        TileController* target = unpickedTiles[k].get();
        const int s = sources[k];
        TileController* source =
            s >= 0 && s < static_cast<int>(boardTiles_.size()) ? boardTiles_[static_cast<size_t>(s)].get() : nullptr;
        if (!target || !source) continue;
        source->SetVisible(false);
        target->SetVisible(false);
        if (target->layer < 0 || target->layer >= static_cast<int>(shuffleLayers_.size())) continue;
        engine::Node* layerNode = shuffleLayers_[static_cast<size_t>(target->layer)].get();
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

void GameController::FinishShuffle() {
    for (size_t k = 0; k < unpickedTiles.size(); ++k) {
        TileController* t = unpickedTiles[k].get();
        const int i = BoardIndex(t);
        if (!t || i < 0) continue;
        const RulesModel::Tile& rules = session_->rules().tile(i);
        t->SetTileType(chapter_ ? chapter_->FindTileType(rules.type) : t->info);
        t->SetUnknown(rules.unknown);
    }
    for (const auto& h : unpickedTiles)
        if (TileController* t = h.get()) t->SetVisible(true);
    for (const auto& n : shuffleLayers_)
        if (engine::Node* node = n.get()) engine().Destroy(node);
    shuffleLayers_.clear();
}

}  // namespace kestrune
