/*
 * Connects the game's ad calls with the ad network. Creation reads the network key and claims the
 * per-world instance, start opens the network, and the set-up of the formats waits for the
 * network's initialised callback. From then on control runs both ways: the operations ask the
 * network to show or load, and its callbacks log, request the next load, pay rewards and pass
 * revenue on to attribution. The steps that need the network fetch it through network() and skip
 * their work when there is none. Whether a banner has loaded is remembered here, while readiness
 * of the full-screen formats is asked of the network.
 */
#include "services/VantuAdsManager.h"

#include <memory>

#include "core/RewardTargets.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/attribution.h"

lr::WorldInstance<VantuAdsManager> VantuAdsManager::instance;
lr::WorldOwned<AdsAppKey> VantuAdsManager::appKey;

// AdsKey is left out on purpose; listing it here would carry it into scene files and state dumps.
void VantuAdsManager::describe(lr::TypeBuilder<VantuAdsManager>& t) {
  t.field("testMode", &VantuAdsManager::testMode);
  t.field("InterstitialAdUnitId", &VantuAdsManager::InterstitialAdUnitId);
  t.field("RewardedAdUnitId", &VantuAdsManager::RewardedAdUnitId);
  t.field("BannerAdUnitId", &VantuAdsManager::BannerAdUnitId);
  // Registered as state and not as a field because it is set at run time by the banner callbacks,
  // not chosen in a scene.
  t.state("_isBannerAvailable", &VantuAdsManager::_isBannerAvailable);

  t.method("showBannerAd", &VantuAdsManager::showBannerAd);
  t.method("hideBannerAd", &VantuAdsManager::hideBannerAd);
  t.method("destroyBannerAd", &VantuAdsManager::destroyBannerAd);
  t.method("showInterstitialAd", &VantuAdsManager::showInterstitialAd);
  t.method("LoadInterstitial", &VantuAdsManager::LoadInterstitial);
  t.method("showRewardedVideoAd", &VantuAdsManager::showRewardedVideoAd);
}

namespace {

// Prefers the application that owns the world and falls back to the current one. The result is
// nullptr when neither exists, so callers must check it.
lr::Settings* settingsOf(lr::World& world) {
  lr::Application* app = world.app() ? world.app() : lr::Application::current();
  return app ? &app->settings() : nullptr;
}

}  // namespace

// Must run before start, because Initlize takes the key from what is stored here. Without settings
// AdsKey keeps the value it already had.
void VantuAdsManager::awake() {
  if (const lr::Settings* settings = settingsOf(world()))
    AdsKey = settings->getString(kAdsKeySetting);
  // This stands outside the instance check, so a later copy in the same world replaces the stored
  // key with the one it has just read.
  appKey = std::make_unique<AdsAppKey>(AdsAppKey{AdsKey});
  if (!instance) {
    // Only the first copy gets here, so the published AdsManager and `instance` refer to the same
    // object.
    instance = this;
    world().context().publish<AdsManager>(*this);
    // The component may sit deep in a hierarchy. The climb ends at the topmost ancestor, so the
    // whole tree above this object is kept across scene loads, not just the object itself.
    lr::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    world().dontDestroyOnLoad(*root);
  }
}

void VantuAdsManager::start() {
  lr::Log::info("VantuAdsManager --> Start");
  Initlize();
}

// The flag is set before the warning is written and is never cleared, so a copy without a network
// warns on its first call and stays quiet on the later ones. The network is looked up on each call
// and not cached.
lr::AdNetwork* VantuAdsManager::network() {
  lr::AdNetwork* ads = lr::AdNetwork::of(world());
  if (!ads && !warnedNoNetwork_) {
    warnedNoNetwork_ = true;
    lr::Log::warning("VantuAdsManager: this world has no ad network; no ads will be shown");
  }
  return ads;
}

void VantuAdsManager::Initlize() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  // The handler is added before InitializeSdk, so an initialised report cannot arrive with nobody
  // listening, even if it comes during that call.
  ads->OnSdkInitializedEvent.add(*this, [this] { OnSdkInitialized(); });
  // The key has to be in place before InitializeSdk. The member is the fallback for a world where
  // no copy has stored a key yet.
  ads->SetSdkKey(appKey ? appKey->value : AdsKey);
  ads->InitializeSdk();
}

// The two full-screen formats request their first ad here, while the banner is only created. The
// debugger comes last, after the formats have been set up.
void VantuAdsManager::OnSdkInitialized() {
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
  if (testMode)
    if (lr::AdNetwork* ads = network()) ads->ShowMediationDebugger();
}

// ---- set-up of the three formats ----

void VantuAdsManager::InitializeInterstitialAds() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  // The handlers go in before the first load at the end, so that the outcome of that load already
  // reaches them.
  lr::InterstitialCallbacks& cb = ads->Interstitial;
  cb.OnAdLoadedEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnInterstitialLoadedEvent(u, i);
  });
  cb.OnAdLoadFailedEvent.add(*this, [this](const std::string& u, const lr::AdErrorInfo& e) {
    OnInterstitialFailedEvent(u, e);
  });
  cb.OnAdDisplayFailedEvent.add(
      *this, [this](const std::string& u, const lr::AdErrorInfo& e, const lr::AdInfo& i) {
        InterstitialFailedToDisplayEvent(u, e, i);
      });
  cb.OnAdHiddenEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnInterstitialDismissedEvent(u, i);
  });
  cb.OnAdRevenuePaidEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnInterstitialRevenuePaidEvent(u, i);
  });
  LoadInterstitial();
}

void VantuAdsManager::InitializeRewardedAds() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  // Same order as for interstitials: handlers first, then the first load. The reward and the
  // closing of the ad arrive through separate callbacks, and only the former pays.
  lr::RewardedCallbacks& cb = ads->Rewarded;
  cb.OnAdLoadedEvent.add(
      *this, [this](const std::string& u, const lr::AdInfo& i) { OnRewardedAdLoadedEvent(u, i); });
  cb.OnAdLoadFailedEvent.add(*this, [this](const std::string& u, const lr::AdErrorInfo& e) {
    OnRewardedAdFailedEvent(u, e);
  });
  cb.OnAdDisplayFailedEvent.add(
      *this, [this](const std::string& u, const lr::AdErrorInfo& e, const lr::AdInfo& i) {
        OnRewardedAdFailedToDisplayEvent(u, e, i);
      });
  cb.OnAdDisplayedEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnRewardedAdDisplayedEvent(u, i);
  });
  cb.OnAdClickedEvent.add(
      *this, [this](const std::string& u, const lr::AdInfo& i) { OnRewardedAdClickedEvent(u, i); });
  cb.OnAdHiddenEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnRewardedAdDismissedEvent(u, i);
  });
  cb.OnAdReceivedRewardEvent.add(
      *this, [this](const std::string& u, const lr::AdReward& r, const lr::AdInfo& i) {
        OnRewardedAdReceivedRewardEvent(u, r, i);
      });
  cb.OnAdRevenuePaidEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnRewardedAdRevenuePaidEvent(u, i);
  });
  LoadRewardedAd();
}

void VantuAdsManager::InitializeBannerAds() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  lr::BannerCallbacks& cb = ads->Banner;
  cb.OnAdLoadedEvent.add(
      *this, [this](const std::string& u, const lr::AdInfo& i) { OnBannerAdLoadedEvent(u, i); });
  cb.OnAdLoadFailedEvent.add(*this, [this](const std::string& u, const lr::AdErrorInfo& e) {
    OnBannerAdFailedEvent(u, e);
  });
  cb.OnAdClickedEvent.add(
      *this, [this](const std::string& u, const lr::AdInfo& i) { OnBannerAdClickedEvent(u, i); });
  cb.OnAdRevenuePaidEvent.add(*this, [this](const std::string& u, const lr::AdInfo& i) {
    OnBannerAdRevenuePaidEvent(u, i);
  });
  // This creates the banner and sets its background but requests no load; the first showBannerAd
  // does that.
  ads->CreateBanner(BannerAdUnitId, lr::BannerPosition::TopCenter);
  ads->SetBannerBackgroundColor(BannerAdUnitId, lr::Color::black());
}

// ---- operations ----

void VantuAdsManager::showBannerAd() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  // ShowBanner is called only after a load has been reported. Before that the call asks for a
  // load, and the loaded callback sets the flag without calling ShowBanner itself.
  if (_isBannerAvailable) {
    ads->ShowBanner(BannerAdUnitId);
  } else {
    ads->LoadBanner(BannerAdUnitId);
  }
}

// The availability flag is left alone, so a later showBannerAd can show the same banner without
// asking for a load.
void VantuAdsManager::hideBannerAd() {
  if (lr::AdNetwork* ads = network()) ads->HideBanner(BannerAdUnitId);
}

void VantuAdsManager::destroyBannerAd() {
  if (lr::AdNetwork* ads = network()) ads->DestroyBanner(BannerAdUnitId);
  // Cleared even when there is no network, so that the next showBannerAd takes the load branch and
  // does not try to show a destroyed banner.
  _isBannerAvailable = false;
}

// A request that finds no ad ready shows nothing now; the ad it loads is for a later request,
// since the loaded callback only logs.
void VantuAdsManager::showInterstitialAd() {
  lr::AdNetwork* ads = network();
  if (!ads) return;
  if (ads->IsInterstitialReady(InterstitialAdUnitId)) {
    ads->ShowInterstitial(InterstitialAdUnitId);
  } else {
    LoadInterstitial();
  }
}

void VantuAdsManager::LoadInterstitial() {
  if (lr::AdNetwork* ads = network()) ads->LoadInterstitial(InterstitialAdUnitId);
}

void VantuAdsManager::LoadRewardedAd() {
  if (lr::AdNetwork* ads = network()) ads->LoadRewardedAd(RewardedAdUnitId);
}

void VantuAdsManager::showRewardedVideoAd() {
  lr::Log::error("ShowVideoclicked3");
  lr::Log::error("ShowVideoclicked4");
  lr::AdNetwork* ads = network();
  // Both a missing network and an ad that is not ready fall through to the load below, which
  // checks for the network again itself.
  if (ads && ads->IsRewardedAdReady(RewardedAdUnitId)) {
    lr::Log::error("ShowVideoclicked5");
    ads->ShowRewardedAd(RewardedAdUnitId);
    return;
  }
  lr::Log::error("ShowVideoclicked6");
  LoadRewardedAd();
  lr::Log::info("VantuAdsManager --> showRewardedVideoAdEpicWin() no rewarded available");
}

// Shared by the revenue callbacks of all three formats. The amount is passed on unchanged and
// labelled as US dollars. A world without attribution drops the record silently.
void VantuAdsManager::TrackAdRevenue(const lr::AdInfo& adInfo) {
  lr::Attribution* attribution = lr::Attribution::of(world());
  if (!attribution) return;
  lr::AdRevenue record(lr::AdRevenue::kSourceHouseMediation);
  record.setRevenue(adInfo.Revenue, "USD");
  record.setAdRevenueNetwork(adInfo.NetworkName);
  record.setAdRevenueUnit(adInfo.AdUnitIdentifier);
  record.setAdRevenuePlacement(adInfo.Placement);
  attribution->trackAdRevenue(record);
}

// ---- interstitial callbacks ----

void VantuAdsManager::OnInterstitialLoadedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Interstitial loaded");
}

// Requests no new load, so a lasting failure such as a missing connection cannot turn into a tight
// loop of load and fail.
void VantuAdsManager::OnInterstitialFailedEvent(const std::string&, const lr::AdErrorInfo& e) {
  lr::Log::info(std::string("Interstitial failed to load with error code: ") + lr::nameOf(e.Code));
}

void VantuAdsManager::InterstitialFailedToDisplayEvent(const std::string&, const lr::AdErrorInfo& e,
                                                       const lr::AdInfo&) {
  lr::Log::info(std::string("Interstitial failed to display with error code: ") +
                lr::nameOf(e.Code));
  // An ad that failed to show is replaced here, because this path does not go through the
  // dismissed handler.
  LoadInterstitial();
}

void VantuAdsManager::OnInterstitialDismissedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Interstitial dismissed");
  LoadInterstitial();
}

void VantuAdsManager::OnInterstitialRevenuePaidEvent(const std::string&, const lr::AdInfo& i) {
  lr::Log::info("Interstitial revenue paid");
  TrackAdRevenue(i);
}

// ---- rewarded callbacks ----

void VantuAdsManager::OnRewardedAdLoadedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Rewarded ad loaded");
}

void VantuAdsManager::OnRewardedAdFailedEvent(const std::string&, const lr::AdErrorInfo& e) {
  lr::Log::info(std::string("Rewarded ad failed to load with error code: ") + lr::nameOf(e.Code));
}

void VantuAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const lr::AdErrorInfo& e,
                                                       const lr::AdInfo&) {
  lr::Log::info(std::string("Rewarded ad failed to display with error code: ") +
                lr::nameOf(e.Code));
  LoadRewardedAd();
}

void VantuAdsManager::OnRewardedAdDisplayedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Rewarded ad displayed");
}

void VantuAdsManager::OnRewardedAdClickedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Rewarded ad clicked");
}

// Closing the video pays nothing by itself; this only prepares the next one.
void VantuAdsManager::OnRewardedAdDismissedEvent(const std::string&, const lr::AdInfo&) {
  LoadRewardedAd();
}

// The label and amount of the network's reward are ignored: what a reward is worth is the
// receiving screen's business.
void VantuAdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const lr::AdReward&,
                                                      const lr::AdInfo&) {
  lr::GameContext& context = world().context();
  // The two menu bonuses do not depend on the stored route: whichever of the two objects is found
  // gets its reward, and if both are found both do.
  if (MainMenuVideoBonus* menu = context.find<MainMenuVideoBonus>()) menu->addReward();
  if (LevelSelectionVideoBonus* levels = context.find<LevelSelectionVideoBonus>())
    levels->addReward();
  lr::Settings* settings = settingsOf(world());
  // Without settings the route counts as nobody, so only the menu bonuses above can be paid.
  const int key = settings ? settings->getInt(kRewardAwardKey, kRewardToNobody) : kRewardToNobody;
  // With 2 stored, the revive target is told and the key goes back to 0, so a second reward finds
  // 0 and takes neither branch. If the target is not in the world, the route is still cleared
  // below.
  if (key == kRewardToRevive) {
    if (auto* revive = world().findObjectOfType<ReviveVideoTarget>())
      revive->RewardedVideoCompleted();
  } else if (key == kRewardToOfferWall) {
    if (auto* offer = world().findObjectOfType<OfferWallVideoTarget>())
      offer->RewardedVideoCompleted();
  }
  // Written after the target has run, so a route that the target stores during its own call is
  // overwritten.
  if (settings) settings->setInt(kRewardAwardKey, kRewardToNobody);
}

void VantuAdsManager::OnRewardedAdRevenuePaidEvent(const std::string&, const lr::AdInfo& i) {
  lr::Log::info("Rewarded ad revenue paid");
  TrackAdRevenue(i);
}

// ---- banner callbacks ----

void VantuAdsManager::OnBannerAdLoadedEvent(const std::string&, const lr::AdInfo&) {
  // This flag is what lets the next showBannerAd show instead of load.
  _isBannerAvailable = true;
  lr::Log::info("Banner ad loaded");
}

void VantuAdsManager::OnBannerAdFailedEvent(const std::string&, const lr::AdErrorInfo& e) {
  lr::Log::info(std::string("Banner ad failed to load with error code: ") + lr::nameOf(e.Code));
}

void VantuAdsManager::OnBannerAdClickedEvent(const std::string&, const lr::AdInfo&) {
  lr::Log::info("Banner ad clicked");
}

void VantuAdsManager::OnBannerAdRevenuePaidEvent(const std::string&, const lr::AdInfo& i) {
  lr::Log::info("Banner ad revenue paid");
  TrackAdRevenue(i);
}
