// The native iOS bridge without a native side (see BundleVersionBindings.h).
#include "app/BundleVersionBindings.h"

namespace kestrune {

std::string BundleVersionBindings::GetVersionInfo() { return {}; }

void BundleVersionBindings::SetBadgeCount(int /*count*/) {}

float BundleVersionBindings::GetIOSVersion() { return 0; }

void BundleVersionBindings::DisplayStoreReview() {}

bool BundleVersionBindings::isIOS103AndLater() { return false; }

}  // namespace kestrune
