// The banner advertisement as the game controller asks for it at the start of a chapter level.
// The advertising layer installs it as the engine service BannerAds; without one no banner shows.
#pragma once

#include <string>

namespace kestrune {

class BannerAds {
public:
    virtual ~BannerAds() = default;
    virtual void LoadAdIfNeeded() = 0;
    [[nodiscard]] virtual bool IsBannerReady() const = 0;
    // An empty placement means the default one.
    virtual void ShowBanner(const std::string& placement) = 0;
};

}  // namespace kestrune
