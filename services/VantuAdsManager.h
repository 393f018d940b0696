#pragma once
// The ads component: the game's only gateway to the ad network. The first copy in a world
// becomes `instance`, survives every later scene load and serves as the world's AdsManager
// (core and menus call it through that); a later copy leaves `instance` as it is, but still
// runs its own start, so the network is initialised again and every callback is registered a
// second time. Once the network reports that it is initialised, it prepares all three formats;
// after each full-screen ad (closed or failed to show) it loads that format again at once, and a
// show request that finds nothing ready asks for a load. There is no timer and no retry: a
// failed load waits for the next of these points.
//
// A completed rewarded video pays the live main menu's and level selection's bonus, then the
// target "RewardAward" routes to (2 the revive, 1 the offer wall), then writes 0 there.
//
// The network key is the settings value kAdsKeySetting, read at creation. It is not a scene
// field, so no scene file or state dump holds it, and no log line or error text names it.

#include <string>

#include "core/AdsManager.h"
#include "platform/engine/component.h"
#include "platform/engine/world_instance.h"
#include "platform/sdk/ad_network.h"

// The copy of the key taken at creation, one per world.
struct AdsAppKey {
  std::string value;
};

class VantuAdsManager : public lr::Component, public AdsManager {
  LR_COMPONENT(VantuAdsManager)

  static constexpr const char* kAdsKeySetting = "AdsKey";

  static lr::WorldInstance<VantuAdsManager> instance;
  static lr::WorldOwned<AdsAppKey> appKey;

  std::string AdsKey;
  bool testMode = false;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  bool _isBannerAvailable = false;

  static void describe(lr::TypeBuilder<VantuAdsManager>& t);

  void awake() override;
  void start() override;

  void showBannerAd() override;
  void hideBannerAd() override;
  void destroyBannerAd() override;
  void showInterstitialAd() override;
  void LoadInterstitial() override;
  void showRewardedVideoAd() override;

  void Initlize();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void LoadRewardedAd();
  void TrackAdRevenue(const lr::AdInfo& adInfo);

  // ---- the network's callbacks ----
  void OnSdkInitialized();
  void OnInterstitialLoadedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const lr::AdErrorInfo& errorInfo);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId,
                                        const lr::AdErrorInfo& errorInfo, const lr::AdInfo& adInfo);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const lr::AdErrorInfo& errorInfo);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                        const lr::AdErrorInfo& errorInfo, const lr::AdInfo& adInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const lr::AdReward& reward,
                                       const lr::AdInfo& adInfo);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);

  void OnBannerAdLoadedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnBannerAdFailedEvent(const std::string& adUnitId, const lr::AdErrorInfo& errorInfo);
  void OnBannerAdClickedEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);
  void OnBannerAdRevenuePaidEvent(const std::string& adUnitId, const lr::AdInfo& adInfo);

 private:
  // The world's ad network; nullptr (with one warning per copy) when there is none.
  lr::AdNetwork* network();
  bool warnedNoNetwork_ = false;
};
