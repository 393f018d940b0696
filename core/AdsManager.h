#pragma once
// The ads manager's operations as screens and the level controller call them. The ads
// component implements them and publishes itself in its world's context; a caller that finds
// no ads manager there skips the call.

class AdsManager {
 public:
  virtual ~AdsManager() = default;
  virtual void showBannerAd() = 0;
  virtual void hideBannerAd() = 0;
  virtual void destroyBannerAd() = 0;
  virtual void showInterstitialAd() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void showRewardedVideoAd() = 0;
};
