/*
 * Simulates an ad network with house ads. Each full-screen unit moves from empty to loading,
 * ready, showing and back to empty, and banners keep a similar record per unit. An operation
 * changes this state and queues its answer in `due_`; endOfFrame first advances the ad on screen,
 * then runs the answers that are due, so listeners are not called from inside the operation
 * itself. Loads are refused until InitializeSdk has taken effect, and a show needs a finished
 * load. What loads, displays and pays is read from `fill_`, while `onScreen_` and
 * `fullscreenView_` hold the single full-screen ad.
 */
#include "platform/sdk/ad_network.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/sdk/house_ad_view.h"

namespace lr {

namespace {

struct ErrorName {
  AdErrorCode code;
  const char* name;
};
// Read in both directions, by nameOf and adErrorCodeNamed. A code left out here would print as
// "Unspecified" and could not be named in a fill.
constexpr ErrorName kErrorNames[] = {
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::SdkNotInitialized, "SdkNotInitialized"},
    {AdErrorCode::AdUnitNotCreated, "AdUnitNotCreated"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::DisplayFailed, "DisplayFailed"},
};

// Indexed by the value of AdFormat, so the order must match the enum. The first two also match the
// indices of `fullscreen_`, which state() relies on.
constexpr const char* kFormatNames[] = {"interstitial", "rewarded", "banner"};

// Anything but Interstitial gives 1, so this is meant for the two full-screen formats; banners
// live in `banners_`.
size_t slotIndex(AdFormat format) { return format == AdFormat::Interstitial ? 0 : 1; }

// A code name or "none" into `out`; false for anything else.
bool readError(const Json& v, std::optional<AdErrorCode>& out) {
  if (!v.isString()) return false;
  // "none" is not in the table, so it has to be handled before the lookup, which would reject it.
  if (v.asString() == "none") {
    out.reset();
    return true;
  }
  std::optional<AdErrorCode> code = adErrorCodeNamed(v.asString());
  if (!code) return false;
  out = code;
  return true;
}

std::string errorCodeList() {
  std::string names = "none";
  for (const ErrorName& e : kErrorNames) names += std::string(", ") + e.name;
  return names;
}

}  // namespace

const char* nameOf(AdErrorCode code) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.name;
  return "Unspecified";
}

std::optional<AdErrorCode> adErrorCodeNamed(std::string_view name) {
  for (const ErrorName& e : kErrorNames)
    if (name == e.name) return e.code;
  return std::nullopt;
}

const char* nameOf(AdFormat format) { return kFormatNames[static_cast<int>(format)]; }

std::optional<AdFormat> adFormatNamed(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (name == kFormatNames[i]) return static_cast<AdFormat>(i);
  return std::nullopt;
}

// ---- fill ----

AdFormatFill& AdFill::of(AdFormat format) {
  return format == AdFormat::Interstitial ? interstitial
         : format == AdFormat::Rewarded   ? rewarded
                                          : banner;
}

const AdFormatFill& AdFill::of(AdFormat format) const {
  // The cast is sound because the non-const overload writes nothing; it just picks a member.
  return const_cast<AdFill*>(this)->of(format);
}

bool AdFill::apply(AdFormatFill& fill, const Json& value, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!value.isObject()) return fail("a format's fill is an object");
  // Members are applied to a copy that is stored after the last one passes. With {"revenue": 0.01,
  // "load": "Bogus"} the revenue is accepted first, yet `fill` stays as it was.
  AdFormatFill next = fill;
  for (const Json::Member& m : value.members()) {
    if (m.key == "load" || m.key == "display") {
      if (!readError(m.value, m.key == "load" ? next.loadError : next.displayError))
        return fail("\"" + m.key + "\" is one of: " + errorCodeList());
    } else if (m.key == "reward") {
      if (!m.value.isBool()) return fail("\"reward\" is true or false");
      next.grantReward = m.value.asBool();
    } else if (m.key == "revenue") {
      const double r = m.value.asDouble(-1);
      // Zero passes; a negative number, an infinity, NaN or a non-number is refused.
      if (!m.value.isNumber() || !std::isfinite(r) || r < 0)
        return fail("\"revenue\" is a number of dollars, 0 or more");
      next.revenue = r;
    } else {
      return fail("unknown fill member \"" + m.key + "\" (load, display, reward, revenue)");
    }
  }
  fill = next;
  return true;
}

std::optional<AdFill> AdFill::fromJson(const Json& value, std::string* error) {
  if (!value.isObject()) {
    if (error) *error = "the ad fill is a JSON object of formats";
    return std::nullopt;
  }
  // Starts from the defaults, so a format or member that is left out loads, displays, grants its
  // reward and has revenue 0.
  AdFill fill;
  for (const Json::Member& m : value.members()) {
    std::optional<AdFormat> format = adFormatNamed(m.key);
    if (!format) {
      if (error) *error = "unknown ad format \"" + m.key + "\" (interstitial, rewarded, banner)";
      return std::nullopt;
    }
    std::string why;
    if (!apply(fill.of(*format), m.value, &why)) {
      // Prefixes the format, giving for example `banner: "reward" is true or false`.
      if (error) *error = m.key + ": " + why;
      return std::nullopt;
    }
  }
  return fill;
}

// Writes out all members, with "none" for no error, in the keys and names that fromJson reads.
Json AdFill::toJson() const {
  Json out = Json::object();
  for (int i = 0; i < 3; ++i) {
    const AdFormatFill& f = of(static_cast<AdFormat>(i));
    out.set(kFormatNames[i],
            Json::object({{"load", f.loadError ? nameOf(*f.loadError) : "none"},
                          {"display", f.displayError ? nameOf(*f.displayError) : "none"},
                          {"reward", f.grantReward},
                          {"revenue", f.revenue}}));
  }
  return out;
}

// ---- the network ----

AdNetwork::AdNetwork(World& world, AdFill fill, Json creatives, bool autoClose)
    : world_(&world), fill_(fill), creatives_(std::move(creatives)), autoClose_(autoClose) {
  // Checked before addSystem, so a hit can only be an earlier network. The new one still joins the
  // world after the error line.
  if (of(world)) Log::error("A second AdNetwork for one world is not the one the game uses");
  world.addSystem(this);
}

// Queued callbacks capture `this`, but they are held in `due_` and go with the network, so none
// runs after it is gone.
AdNetwork::~AdNetwork() { world_->removeSystem(this); }

AdNetwork* AdNetwork::of(const World& world) { return world.findSystem<AdNetwork>(); }

const char* AdNetwork::nameOf(Slot slot) {
  switch (slot) {
    case Slot::Empty:
      return "empty";
    case Slot::Loading:
      return "loading";
    case Slot::Ready:
      return "ready";
    case Slot::Showing:
      return "showing";
  }
  return "empty";
}

double AdNetwork::now() const { return world_->time().realtimeSinceStartup(); }

// `order` counts the calls, so callbacks due at the same instant run in the order they were
// queued.
void AdNetwork::after(double seconds, std::function<void()> fn) {
  due_.push_back({now() + seconds, nextOrder_++, std::move(fn)});
}

void AdNetwork::endOfFrame() {
  // Runs before the queue is read, so a reward queued here with no delay is delivered in this same
  // frame.
  updateFullscreen();
  // Callbacks due by now, oldest first; what they schedule waits for a later frame.
  std::vector<Due> ready;
  const double t = now();
  // Moves the callbacks still waiting to the front and the due ones to the back. The due ones
  // leave `due_` before any of them runs, because a callback may call after(), which appends to
  // `due_` and could invalidate iterators into it.
  auto split =
      std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at > t; });
  std::move(split, due_.end(), std::back_inserter(ready));
  due_.erase(split, due_.end());
  std::sort(ready.begin(), ready.end(), [](const Due& a, const Due& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  for (Due& d : ready) d.fn();
}

void AdNetwork::SetSdkKey(std::string key) { key_ = std::move(key); }

void AdNetwork::InitializeSdk() {
  if (key_.empty()) Log::info("Ad network: starting without an SDK key");
  // Each call outdates the one still pending. Two calls 0.2 s apart take generations 1 and 2: the
  // first callback finds 1 != 2 and returns, and the event fires once, 0.5 s after the second
  // call.
  const uint64_t generation = ++initGeneration_;
  after(kInitSeconds, [this, generation] {
    if (generation != initGeneration_) return;  // a later initialisation answers instead
    initialized_ = true;
    OnSdkInitializedEvent();
  });
}

// Revenue is read when the info is built, usually inside the queued callback, so a fill changed in
// the meantime shows in the event.
AdInfo AdNetwork::info(AdFormat format, const std::string& unit) const {
  AdInfo i;
  i.AdUnitIdentifier = unit;
  i.AdFormat = lr::nameOf(format);
  i.NetworkName = kNetworkName;
  i.Placement = "";
  i.Revenue = fill_.of(format).revenue;
  return i;
}

// Lets load, show and finish share one path for both formats. The reward event is not part of the
// base type, so updateFullscreen raises it on `Rewarded` directly.
InterstitialCallbacks& AdNetwork::callbacks(AdFormat format) {
  return format == AdFormat::Interstitial ? Interstitial
                                          : static_cast<InterstitialCallbacks&>(Rewarded);
}

void AdNetwork::load(AdFormat format, const std::string& unit) {
  if (!initialized_) {
    // Refused at once, so it holds up no load that comes after the start.
    after(kCallbackSeconds, [this, format, unit] {
      callbacks(format).OnAdLoadFailedEvent(
          unit, AdErrorInfo{AdErrorCode::SdkNotInitialized, "the network is not started"});
    });
    return;
  }
  // The first load of a unit creates its entry, value-initialised to Empty. A load in any other
  // state is dropped without a callback.
  Slot& slot = fullscreen_[slotIndex(format)][unit];
  if (slot != Slot::Empty) return;  // already loading, ready or on screen
  slot = Slot::Loading;
  after(kLoadSeconds, [this, format, unit] {
    Slot& s = fullscreen_[slotIndex(format)][unit];
    if (s != Slot::Loading) return;
    // Read when the load ends, so a fill changed during the wait decides the result.
    std::optional<AdErrorCode> error = fill_.of(format).loadError;
    if (error) {
      // The slot is emptied before the listeners run, so one that loads again from its failure
      // callback starts a new load instead of being ignored as still loading.
      s = Slot::Empty;
      callbacks(format).OnAdLoadFailedEvent(unit, AdErrorInfo{*error, "house ad not loaded"});
      return;
    }
    s = Slot::Ready;
    callbacks(format).OnAdLoadedEvent(unit, info(format, unit));
  });
}

void AdNetwork::show(AdFormat format, const std::string& unit) {
  auto& slots = fullscreen_[slotIndex(format)];
  auto it = slots.find(unit);
  std::optional<AdErrorCode> error;
  // Tested first, so showing the unit that is already on screen gives FullscreenAdNotReady, as its
  // slot is Showing. Another unit that is ready gets FullscreenAdAlreadyShowing and stays ready
  // for later.
  if (it == slots.end() || it->second != Slot::Ready) {
    error = AdErrorCode::FullscreenAdNotReady;
  } else if (onScreen_) {
    error = AdErrorCode::FullscreenAdAlreadyShowing;
  } else if (fill_.of(format).displayError) {
    error = fill_.of(format).displayError;
    it->second = Slot::Empty;  // a failed display uses the ad up
  }
  if (error) {
    after(kCallbackSeconds, [this, format, unit, code = *error] {
      callbacks(format).OnAdDisplayFailedEvent(unit, AdErrorInfo{code, "house ad not shown"},
                                               info(format, unit));
    });
    return;
  }
  it->second = Slot::Showing;
  onScreen_ = Fullscreen{format, unit, now(), false, false};
  const Json empty = Json::object();
  // Takes the creatives in turn, shared by both formats: with three of them the shows use 0, 1, 2,
  // 0. Without any, the view gets an empty object.
  const Json& creative = creatives_.isArray() && creatives_.size() > 0
                             ? creatives_[nextCreative_++ % creatives_.size()]
                             : empty;
  const bool rewarded = format == AdFormat::Rewarded;
  fullscreenView_ = std::make_unique<HouseAdView>(
      *world_, rewarded ? HouseAdView::Kind::Rewarded : HouseAdView::Kind::Interstitial, creative,
      Color::black(), [this] { closeShowing(); }, [this] { clickShowing(); });
  if (rewarded) {
    fullscreenView_->offerClose(true);  // closing early is the player's choice
    fullscreenView_->setCloseLabel("Skip (no reward)");
  }
  // Sets the countdown text at once instead of at the end of the frame; a rewarded ad opens with
  // "Reward in 15 s".
  updateFullscreen();
  // The revenue event follows even when the revenue is 0. An ad closed right away still reports
  // being displayed first, since its hidden event is queued later with the same delay.
  after(kCallbackSeconds, [this, format, unit] {
    InterstitialCallbacks& cb = callbacks(format);
    cb.OnAdDisplayedEvent(unit, info(format, unit));
    cb.OnAdRevenuePaidEvent(unit, info(format, unit));
  });
}

void AdNetwork::updateFullscreen() {
  if (!onScreen_ || !fullscreenView_) return;
  Fullscreen& ad = *onScreen_;
  const double shown = now() - ad.shownAt;
  if (ad.format == AdFormat::Interstitial) {
    if (shown >= kInterstitialCloseAfter && !ad.closeOffered) {
      // Makes the offer happen once and is what closeShowing checks before it lets an interstitial
      // go.
      ad.closeOffered = true;
      fullscreenView_->offerClose(true);
      // This clears `onScreen_`, so `ad` must not be used afterwards.
      if (autoClose_) finishFullscreen();
    }
    return;
  }
  if (ad.rewarded) return;
  const double left = kRewardedSeconds - shown;
  if (left > 0) {
    // Rounded up: 14.2 s left reads 15 and 0.3 s reads 1, so the text never shows 0.
    fullscreenView_->setStatus("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) +
                               " s");
    return;
  }
  // Marks the countdown as over, also when the fill withholds the reward, so this part runs once
  // per ad.
  ad.rewarded = true;
  const bool pays = fill_.rewarded.grantReward;
  fullscreenView_->setStatus(pays ? "Reward earned" : "No reward this time");
  fullscreenView_->setCloseLabel("Close");
  if (pays) {
    // Copied because the ad may be gone when the callback runs. With automatic closing the reward
    // still comes before the hidden event, which waits a further 0.1 s.
    const std::string unit = ad.unit;
    after(0, [this, unit] {
      Rewarded.OnAdReceivedRewardEvent(unit, AdReward{"coins", 1}, info(AdFormat::Rewarded, unit));
    });
  }
  if (autoClose_) finishFullscreen();
}

void AdNetwork::finishFullscreen() {
  if (!onScreen_) return;
  // Copied before the reset, since the slot and the hidden event still need the format and unit.
  // The slot becomes Empty, so the unit must be loaded again, while another ready unit can be
  // shown before the hidden event arrives.
  const Fullscreen ad = *onScreen_;
  onScreen_.reset();
  fullscreenView_.reset();
  fullscreen_[slotIndex(ad.format)][ad.unit] = Slot::Empty;
  after(kCallbackSeconds,
        [this, ad] { callbacks(ad.format).OnAdHiddenEvent(ad.unit, info(ad.format, ad.unit)); });
}

std::string AdNetwork::showing() const { return onScreen_ ? lr::nameOf(onScreen_->format) : ""; }

// Also returns false for an interstitial whose close button has not been offered yet. A rewarded
// ad can close at any time; closed early it pays nothing, because the reward is queued by
// updateFullscreen at the end of the countdown.
bool AdNetwork::closeShowing() {
  if (!onScreen_) return false;
  // The view's button calls this from inside its own click: drop the view after the click.
  if (onScreen_->format == AdFormat::Interstitial && !onScreen_->closeOffered) return false;
  finishFullscreen();
  return true;
}

// A full-screen ad takes the click ahead of any banner. Otherwise it goes to the first visible
// banner in order of unit name.
bool AdNetwork::clickShowing() {
  if (onScreen_) {
    const Fullscreen ad = *onScreen_;
    after(0,
          [this, ad] { callbacks(ad.format).OnAdClickedEvent(ad.unit, info(ad.format, ad.unit)); });
    return true;
  }
  for (const auto& [unit, b] : banners_) {
    if (!b.visible) continue;
    const std::string u = unit;
    after(0, [this, u] { Banner.OnAdClickedEvent(u, info(AdFormat::Banner, u)); });
    return true;
  }
  return false;
}

double AdNetwork::rewardSecondsLeft() const {
  if (!onScreen_ || onScreen_->format != AdFormat::Rewarded || onScreen_->rewarded) return 0;
  // Clamped because the clock can pass 15 s before the next updateFullscreen marks the countdown
  // as over.
  return std::max(0.0, kRewardedSeconds - (now() - onScreen_->shownAt));
}

void AdNetwork::LoadInterstitial(const std::string& adUnit) {
  load(AdFormat::Interstitial, adUnit);
}
bool AdNetwork::IsInterstitialReady(const std::string& adUnit) const {
  // Uses find, so asking about an unknown unit adds no entry that state() would list.
  auto it = fullscreen_[0].find(adUnit);
  return it != fullscreen_[0].end() && it->second == Slot::Ready;
}
void AdNetwork::ShowInterstitial(const std::string& adUnit) {
  show(AdFormat::Interstitial, adUnit);
}

void AdNetwork::LoadRewardedAd(const std::string& adUnit) { load(AdFormat::Rewarded, adUnit); }
bool AdNetwork::IsRewardedAdReady(const std::string& adUnit) const {
  auto it = fullscreen_[1].find(adUnit);
  return it != fullscreen_[1].end() && it->second == Slot::Ready;
}
void AdNetwork::ShowRewardedAd(const std::string& adUnit) { show(AdFormat::Rewarded, adUnit); }

// ---- banner ----

void AdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) {
  BannerUnit& b = banners_[adUnit];
  b.created = true;
  b.position = position;
  // Emptied so that LoadBanner does not return early for a load in progress. Before the network
  // has started that load fails, and the unit then needs another LoadBanner call.
  b.slot = Slot::Empty;
  LoadBanner(adUnit);
}

// Needs the unit to exist, so it comes after CreateBanner. The colour is read when the view is
// built, so set it before ShowBanner.
void AdNetwork::SetBannerBackgroundColor(const std::string& adUnit, Color color) {
  auto it = banners_.find(adUnit);
  if (it != banners_.end()) it->second.background = color;
}

void AdNetwork::LoadBanner(const std::string& adUnit) {
  if (!initialized_) {
    after(kCallbackSeconds, [this, adUnit] {
      Banner.OnAdLoadFailedEvent(
          adUnit, AdErrorInfo{AdErrorCode::SdkNotInitialized, "the network is not started"});
    });
    return;
  }
  auto it = banners_.find(adUnit);
  // Unlike a full-screen load, this does not create the unit. The answer is remembered from the
  // time of the call: a unit created during the wait does not rescue an earlier load, which still
  // fails with AdUnitNotCreated.
  const bool created = it != banners_.end() && it->second.created;
  if (created && it->second.slot == Slot::Loading) return;
  if (created) it->second.slot = Slot::Loading;
  after(kBannerLoadSeconds, [this, adUnit, created] {
    auto b = banners_.find(adUnit);
    std::optional<AdErrorCode> error = fill_.banner.loadError;
    // Looked up again because DestroyBanner may have removed the unit during the wait.
    if (!created || b == banners_.end() || !b->second.created)
      error = AdErrorCode::AdUnitNotCreated;
    if (error) {
      // Without this a failed unit would stay Loading and later LoadBanner calls would be ignored.
      if (b != banners_.end() && b->second.slot == Slot::Loading) b->second.slot = Slot::Empty;
      Banner.OnAdLoadFailedEvent(adUnit, AdErrorInfo{*error, "banner not loaded"});
      return;
    }
    // `b` is valid here, since a missing unit has set `error` and returned above.
    b->second.slot = Slot::Ready;
    Banner.OnAdLoadedEvent(adUnit, info(AdFormat::Banner, adUnit));
  });
}

void AdNetwork::ShowBanner(const std::string& adUnit) {
  auto it = banners_.find(adUnit);
  // A show before the load has finished is dropped, not remembered, and raises no event; call it
  // once OnAdLoadedEvent has arrived.
  if (it == banners_.end() || !it->second.created || it->second.slot != Slot::Ready) return;
  it->second.visible = true;
  showBannerView(adUnit);
  // Paid once per unit: hiding and showing again adds nothing, but destroying the banner drops the
  // flag with its record.
  if (!it->second.paidImpression) {
    it->second.paidImpression = true;
    after(kCallbackSeconds,
          [this, adUnit] { Banner.OnAdRevenuePaidEvent(adUnit, info(AdFormat::Banner, adUnit)); });
  }
}

void AdNetwork::showBannerView(const std::string& adUnit) {
  const BannerUnit& b = banners_[adUnit];
  // One view serves all banner units, so showing another unit replaces it. It is also rebuilt when
  // its root is gone. Banners use the first creative and do not advance the rotation.
  if (!bannerView_ || bannerViewUnit_ != adUnit || !bannerView_->root()) {
    const Json empty = Json::object();
    const Json& creative = creatives_.isArray() && creatives_.size() > 0 ? creatives_[0] : empty;
    bannerView_ = std::make_unique<HouseAdView>(
        *world_, HouseAdView::Kind::Banner, creative, b.background, [] {},
        [this] { clickShowing(); });
    bannerViewUnit_ = adUnit;
  }
  bannerView_->setVisible(true);
}

void AdNetwork::HideBanner(const std::string& adUnit) {
  auto it = banners_.find(adUnit);
  if (it == banners_.end()) return;
  it->second.visible = false;
  // The view may belong to another unit, which must stay visible. It is kept, so showing the same
  // unit again need not rebuild it.
  if (bannerView_ && bannerViewUnit_ == adUnit) bannerView_->setVisible(false);
}

void AdNetwork::DestroyBanner(const std::string& adUnit) {
  // A load still pending for the unit will find it missing and report AdUnitNotCreated.
  banners_.erase(adUnit);
  if (bannerViewUnit_ == adUnit) bannerView_.reset();
}

void AdNetwork::ShowMediationDebugger() { Log::info("Ad network debugger: " + state().dump()); }

Json AdNetwork::state() const {
  Json out = Json::object();
  // Covers the two full-screen formats; banners follow separately because they also carry a
  // visible flag.
  for (int f = 0; f < 2; ++f) {
    Json units = Json::object();
    for (const auto& [unit, slot] : fullscreen_[f]) units.set(unit, nameOf(slot));
    out.set(kFormatNames[f], std::move(units));
  }
  Json banners = Json::object();
  for (const auto& [unit, b] : banners_)
    banners.set(unit, Json::object({{"state", nameOf(b.slot)}, {"visible", b.visible}}));
  out.set("banner", std::move(banners));
  out.set("initialized", initialized_);
  out.set("showing", showing());
  out.set("rewardSecondsLeft", rewardSecondsLeft());
  out.set("fill", fill_.toJson());
  return out;
}

}  // namespace lr
