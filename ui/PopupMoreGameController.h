// The popup promoting the makers' other games: one of them, picked at random, with its store
// link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "ui/PopupBaseController.h"

namespace kestrune {

class PopupMoreGameController : public PopupBaseController {
public:
    std::vector<engine::Handle<engine::Node>> gameContainers;
    std::vector<std::string> gameIds;
    std::int32_t selectedGame = 0;
    // The store page on a computer, {0} = the game's id (a setting; empty: the store link).
    std::string desktopStorePageFormat;

    void Show();
    void OnInstallClicked();
    void OnCloseClicked() override;
};

}  // namespace kestrune
