#pragma once
// The ad network: interstitial, rewarded-video and banner ads with the operations and per-format
// callbacks of an ad-mediation SDK, so game code written against such an SDK reads the same:
//
//   auto& ads = *lr::AdNetwork::of(world);
//   ads.OnSdkInitializedEvent.add(owner, [&] { ads.LoadInterstitial("inter"); });
//   ads.Interstitial.OnAdLoadedEvent.add(owner, [](const std::string& unit, const lr::AdInfo&) {});
//   ads.SetSdkKey(key);
//   ads.InitializeSdk();
//
// There is no mediation behind it: every ad is one of the game's own house ads (a panel from
// assets/ads/house_ads.json promoting the game's modes or the garage), drawn with the interface
// model. An interstitial covers the screen and offers its close button after 3 s; a rewarded
// video is a 15 s countdown that grants its reward only when it runs to the end (closing early
// gives none); the banner sits at the top centre. Headless (no one to press close), an
// interstitial closes itself when its close button appears and a rewarded video when its
// countdown ends. House ads earn nothing: revenue is 0 unless the fill says otherwise.
//
// Every callback arrives on the main thread at the end of a frame, after a delay of real
// (unscaled) time, so ads run while the game is paused. Fill and failures are configurable
// (AdFill): a load can fail with a named error code, a display can fail, a reward can be
// withheld. The SDK key is kept for the session only; it is never logged, written or put in an
// error text.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/json.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace lr {

enum class AdErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  SdkNotInitialized,
  AdUnitNotCreated,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  DisplayFailed,
};
// The code's name as the log lines print it ("NoFill").
const char* nameOf(AdErrorCode code);
std::optional<AdErrorCode> adErrorCodeNamed(std::string_view name);

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* nameOf(AdFormat format);  // "interstitial", "rewarded", "banner"
std::optional<AdFormat> adFormatNamed(std::string_view name);

struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // nameOf(AdFormat)
  std::string NetworkName;
  std::string Placement;
  double Revenue = 0;  // US dollars
};

struct AdErrorInfo {
  AdErrorCode Code = AdErrorCode::Unspecified;
  std::string Message;
};

struct AdReward {
  std::string Label;
  int Amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// What the network answers for one format.
struct AdFormatFill {
  std::optional<AdErrorCode> loadError;     // every load fails with it
  std::optional<AdErrorCode> displayError;  // every show fails with it
  bool grantReward = true;                  // rewarded: a finished countdown pays
  double revenue = 0;                       // per impression, US dollars
};

struct AdFill {
  AdFormatFill interstitial, rewarded, banner;
  AdFormatFill& of(AdFormat format);
  const AdFormatFill& of(AdFormat format) const;

  // From {"interstitial": {"load": "NoFill", "display": "none", "reward": true,
  // "revenue": 0.01}, "rewarded": {...}, "banner": {...}}; members may be left out. nullopt,
  // with `*error` saying why, for anything else.
  static std::optional<AdFill> fromJson(const Json& value, std::string* error);
  // Changes the members `value` names of one format ("load"/"display": a code name or
  // "none"; "reward": bool; "revenue": number >= 0). False, with `*error`, if one is wrong;
  // then nothing changes.
  static bool apply(AdFormatFill& fill, const Json& value, std::string* error);
  Json toJson() const;
};

// Listeners of one callback. A listener added with an owner is skipped once the owner is
// destroyed. Adding the same function twice calls it twice, as with any event.
template <class... A>
class AdEvent {
 public:
  void add(const Component& owner, std::function<void(A...)> fn) {
    listeners_.push_back({owner.handleId(), true, std::move(fn)});
  }
  void add(std::function<void(A...)> fn) { listeners_.push_back({{}, false, std::move(fn)}); }
  size_t size() const { return listeners_.size(); }
  void operator()(const A&... args) const {
    // A copy: a listener may add listeners (they hear the next call).
    const std::vector<Listener> now = listeners_;
    for (const Listener& l : now)
      if (!l.owned || HandleTable::lookup(l.owner) != nullptr) l.fn(args...);
  }

 private:
  struct Listener {
    HandleId owner;
    bool owned;
    std::function<void(A...)> fn;
  };
  std::vector<Listener> listeners_;
};

struct InterstitialCallbacks {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, AdErrorInfo> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdDisplayedEvent;
  AdEvent<std::string, AdErrorInfo, AdInfo> OnAdDisplayFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdHiddenEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
};

struct RewardedCallbacks : InterstitialCallbacks {
  AdEvent<std::string, AdReward, AdInfo> OnAdReceivedRewardEvent;
};

struct BannerCallbacks {
  AdEvent<std::string, AdInfo> OnAdLoadedEvent;
  AdEvent<std::string, AdErrorInfo> OnAdLoadFailedEvent;
  AdEvent<std::string, AdInfo> OnAdClickedEvent;
  AdEvent<std::string, AdInfo> OnAdRevenuePaidEvent;
};

class HouseAdView;

class AdNetwork final : public System {
 public:
  static constexpr double kInitSeconds = 0.5;
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kBannerLoadSeconds = 0.5;
  static constexpr double kCallbackSeconds = 0.1;  // displayed, display failed, hidden
  static constexpr double kInterstitialCloseAfter = 3;
  static constexpr double kRewardedSeconds = 15;
  static constexpr const char* kNetworkName = "HouseAds";

  // Joins `world`'s loop. `creatives`: the house ads' texts (assets/ads/house_ads.json's
  // array); `autoClose`: no one is there to press close (headless).
  AdNetwork(World& world, AdFill fill, Json creatives, bool autoClose);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The network of `world`, or nullptr.
  static AdNetwork* of(const World& world);

  // ---- SDK operations ----
  void SetSdkKey(std::string key);
  // Initialises after kInitSeconds (again when called again); OnSdkInitializedEvent follows.
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  AdEvent<> OnSdkInitializedEvent;

  InterstitialCallbacks Interstitial;
  RewardedCallbacks Rewarded;
  BannerCallbacks Banner;

  void LoadInterstitial(const std::string& adUnit);
  bool IsInterstitialReady(const std::string& adUnit) const;
  void ShowInterstitial(const std::string& adUnit);

  void LoadRewardedAd(const std::string& adUnit);
  bool IsRewardedAdReady(const std::string& adUnit) const;
  void ShowRewardedAd(const std::string& adUnit);

  // Creating a banner is its first load; it stays hidden until ShowBanner.
  void CreateBanner(const std::string& adUnit, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnit, Color color);
  void LoadBanner(const std::string& adUnit);
  void ShowBanner(const std::string& adUnit);
  void HideBanner(const std::string& adUnit);
  void DestroyBanner(const std::string& adUnit);

  // Logs every ad unit and its state.
  void ShowMediationDebugger();

  // ---- for tests and the automation driver ----
  AdFill& fill() { return fill_; }
  bool hasSdkKey() const { return !key_.empty(); }
  // The ad on screen: "interstitial", "rewarded" or "" for none.
  std::string showing() const;
  // Ends the ad on screen as its close button would (a rewarded video closed before the end
  // of its countdown pays nothing). False when no ad is on screen.
  bool closeShowing();
  // Presses the ad on screen (or the banner if visible) as a click would.
  bool clickShowing();
  // Units and their states: {"interstitial": {"unit": "ready"}, ..., "initialized": true}.
  Json state() const;
  // Seconds left of the rewarded countdown on screen; 0 otherwise.
  double rewardSecondsLeft() const;

  void endOfFrame() override;

 private:
  enum class Slot { Empty, Loading, Ready, Showing };
  static const char* nameOf(Slot slot);
  struct Fullscreen {
    AdFormat format;
    std::string unit;
    double shownAt = 0;
    bool rewarded = false;  // the reward has been paid
    bool closeOffered = false;
  };
  struct BannerUnit {
    Slot slot = Slot::Empty;
    bool created = false;
    bool visible = false;
    bool paidImpression = false;
    BannerPosition position = BannerPosition::TopCenter;
    Color background = Color::black();
  };

  double now() const;
  void after(double seconds, std::function<void()> fn);
  AdInfo info(AdFormat format, const std::string& unit) const;
  InterstitialCallbacks& callbacks(AdFormat format);
  void load(AdFormat format, const std::string& unit);
  void show(AdFormat format, const std::string& unit);
  void finishFullscreen();
  void updateFullscreen();
  void showBannerView(const std::string& unit);

  World* world_;
  AdFill fill_;
  Json creatives_;
  bool autoClose_;
  std::string key_;
  bool initialized_ = false;
  uint64_t initGeneration_ = 0;
  std::map<std::string, Slot> fullscreen_[2];  // by AdFormat: Interstitial, Rewarded
  std::map<std::string, BannerUnit> banners_;
  std::optional<Fullscreen> onScreen_;
  size_t nextCreative_ = 0;
  std::unique_ptr<HouseAdView> fullscreenView_;
  std::unique_ptr<HouseAdView> bannerView_;
  std::string bannerViewUnit_;
  struct Due {
    double at;
    uint64_t order;
    std::function<void()> fn;
  };
  std::vector<Due> due_;
  uint64_t nextOrder_ = 0;
};

}  // namespace lr
