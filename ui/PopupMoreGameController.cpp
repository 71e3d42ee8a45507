// The more-games popup (see PopupMoreGameController.h).
#include "ui/PopupMoreGameController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"

namespace kestrune {

void PopupMoreGameController::Show() {
    // The popup framework puts this popup's close operation (OnCloseClicked below) on the back-key
    // stack and takes it off when hiding; a second entry of our own would stay behind.
    PopupBaseController::Show();
    const int count = static_cast<int>(gameContainers.size());
    selectedGame = count > 0 ? engine::Random::Range(0, count) : 0;
    for (int i = 0; i < count; ++i)
        if (engine::Node* n = gameContainers[static_cast<size_t>(i)].get()) n->SetActive(i == selectedGame);
}

void PopupMoreGameController::OnInstallClicked() {
    if (selectedGame < 0 || static_cast<size_t>(selectedGame) >= gameIds.size()) return;
    const std::string& id = gameIds[static_cast<size_t>(selectedGame)];
    std::string url = "market://details?id=" + id;
    if (!engine::Platform::Device().isMobile() && !desktopStorePageFormat.empty())
        url = fmt::format(fmt::runtime(desktopStorePageFormat), id);
    if (!engine::Platform::Urls().Open(url)) engine::Log::Warning("More games: the store page could not be opened");
}

void PopupMoreGameController::OnCloseClicked() { Hide(); }

}  // namespace kestrune
