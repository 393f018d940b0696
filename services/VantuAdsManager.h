#pragma once
// The ads component. Other code reaches it through the class-level `instance` (services) or
// as the AdsManager of its world's context (core, menus) and skips the call when it is
// absent. The operations only have their shape so far: the mediation behind them comes with
// the ads work.

#include "core/AdsManager.h"
#include "platform/engine/component.h"
#include "platform/engine/world_instance.h"

class VantuAdsManager : public lr::Component, public AdsManager {
  LR_COMPONENT(VantuAdsManager)

  static lr::WorldInstance<VantuAdsManager> instance;

  static void describe(lr::TypeBuilder<VantuAdsManager>& t) {
    t.method("showBannerAd", &VantuAdsManager::showBannerAd);
    t.method("hideBannerAd", &VantuAdsManager::hideBannerAd);
    t.method("destroyBannerAd", &VantuAdsManager::destroyBannerAd);
    t.method("showInterstitialAd", &VantuAdsManager::showInterstitialAd);
    t.method("LoadInterstitial", &VantuAdsManager::LoadInterstitial);
    t.method("showRewardedVideoAd", &VantuAdsManager::showRewardedVideoAd);
  }

  void awake() override;

  void showBannerAd() override {}
  void hideBannerAd() override {}
  void destroyBannerAd() override {}
  void showInterstitialAd() override {}
  void LoadInterstitial() override {}
  void showRewardedVideoAd() override {}
};
