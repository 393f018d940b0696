#pragma once
// The start-up components' one call out of core: the banner of the ads manager. Services sit
// above core (they use GameManager and the save record), so core cannot include them; services
// connects the entry when its components are registered. Unconnected, the call is skipped, the
// same as an empty VantuAdsManager::instance.

#include <functional>

struct StartupHooks {
  // VantuAdsManager::instance->showBannerAd(), when it exists.
  static std::function<void()> showBannerAd;

  static void ShowBannerAd();
};
