/*
 * Forwards the banner call to a replaceable function, empty by default.
 */
#include "core/StartupHooks.h"

std::function<void()> StartupHooks::showBannerAd;

void StartupHooks::ShowBannerAd() {
  if (showBannerAd) showBannerAd();
}
