#pragma once
// The ads component. Other code reaches it through the class-level `instance` and skips the
// call when it is empty. The operations only have their shape so far: the mediation behind
// them comes with the ads work.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class VantuAdsManager : public lr::Component {
  LR_COMPONENT(VantuAdsManager)

  static lr::Ref<VantuAdsManager> instance;

  static void describe(lr::TypeBuilder<VantuAdsManager>& t) {
    t.method("showBannerAd", &VantuAdsManager::showBannerAd);
    t.method("hideBannerAd", &VantuAdsManager::hideBannerAd);
    t.method("destroyBannerAd", &VantuAdsManager::destroyBannerAd);
    t.method("showInterstitialAd", &VantuAdsManager::showInterstitialAd);
    t.method("LoadInterstitial", &VantuAdsManager::LoadInterstitial);
    t.method("showRewardedVideoAd", &VantuAdsManager::showRewardedVideoAd);
  }

  void awake() override;

  void showBannerAd() {}
  void hideBannerAd() {}
  void destroyBannerAd() {}
  void showInterstitialAd() {}
  void LoadInterstitial() {}
  void showRewardedVideoAd() {}
};
