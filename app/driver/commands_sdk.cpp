// The SDK stand-ins as a test bot drives them, through the "sdk" command: the ad network's
// fill and failures, ad requests as the game's screens make them, closing or clicking the ad on
// screen, and the store review flow's answers.
//
//   {"cmd":"sdk","name":"ads.fill","format":"rewarded","load":"NoFill","reward":false}
//   {"cmd":"sdk","name":"ads.request","format":"interstitial"}   -> the ads manager's show
//   {"cmd":"sdk","name":"ads.close"}

#include <string>

#include "app/driver/driver.h"
#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "core/AdsManager.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/store_review.h"

namespace lr::driver {

namespace {

// A missing or non-string "format" already throws inside args.string. The message here covers
// strings that name no format.
AdFormat formatOf(const Args& args) {
  const std::string name = args.string("format");
  std::optional<AdFormat> format = adFormatNamed(name);
  if (!format)
    throw DriverError("\"format\" is interstitial, rewarded or banner, got " + quote(name));
  return *format;
}

// Looked up on every call and not kept, because the manager is absent until the first scene has
// started it.
AdsManager& adsManager(app::Game& game) {
  AdsManager* ads = game.world().context().find<AdsManager>();
  if (!ads)
    throw DriverError("no ads manager in this world (it starts with the first scene, Consent)");
  return *ads;
}

}  // namespace

// These handlers are stored in sdk_ and get the whole request of the "sdk" command, so their
// parameters stand beside "name" in the same object.
void Driver::addSdkEvents() {
  addSdkHandler("ads.state", [this](const Args&) {
    return Json::object({{"ads", game_.ads().state()}});
  });
  addSdkHandler("ads.fill", [this](const Args& args) {
    // A reference into the ad network's own settings for one format, so apply changes them in
    // place.
    AdFormatFill& fill = game_.ads().fill().of(formatOf(args));
    Json members = Json::object();
    // Only these keys are passed on. "cmd", "name" and "format" belong to the request and stay out
    // of what apply reads.
    for (const char* key : {"load", "display", "reward", "revenue"})
      if (args.has(key)) members.set(key, args.value(key));
    std::string error;
    if (!AdFill::apply(fill, members, &error)) throw DriverError(error);
    return Json::object({{"fill", game_.ads().fill().toJson()}});
  });
  // Asks as the game's screens do: the manager shows what is ready, else asks for a load.
  addSdkHandler("ads.request", [this](const Args& args) {
    AdsManager& ads = adsManager(game_);
    switch (formatOf(args)) {
      case AdFormat::Interstitial:
        ads.showInterstitialAd();
        break;
      case AdFormat::Rewarded:
        ads.showRewardedVideoAd();
        break;
      case AdFormat::Banner:
        ads.showBannerAd();
        break;
    }
    // Read from the network straight after the call. When the manager only asked for a load, this
    // reports the state before any new ad has appeared.
    return Json::object({{"showing", game_.ads().showing()}});
  });
  addSdkHandler("ads.hide_banner", [this](const Args&) {
    adsManager(game_).hideBannerAd();
    return Json();
  });
  addSdkHandler("ads.close", [this](const Args&) {
    // The network's false becomes an error, so a bot can't take a close without effect for a
    // success.
    if (!game_.ads().closeShowing()) throw DriverError("no ad on screen that can be closed now");
    return Json();
  });
  addSdkHandler("ads.click", [this](const Args&) {
    if (!game_.ads().clickShowing()) throw DriverError("no ad on screen");
    return Json();
  });
  addSdkHandler("review.fill", [this](const Args& args) {
    Json members = Json::object();
    for (const char* key : {"request", "launch"})
      if (args.has(key)) members.set(key, args.value(key));
    // Works on a copy that is stored only after parsing succeeds, so a bad value leaves the
    // current answers as they were.
    ReviewFill next = game_.review().fill();
    std::string error;
    std::optional<ReviewFill> given = ReviewFill::fromJson(members, &error);
    if (!given) throw DriverError(error);
    // fromJson yields a complete ReviewFill, including members the request never named. Copying
    // only the named ones keeps the rest: a request with just "launch" leaves the earlier
    // "request" answer in place.
    if (args.has("request")) next.request = given->request;
    if (args.has("launch")) next.launch = given->launch;
    game_.review().fill() = next;
    return Json::object({{"fill", next.toJson()}});
  });
  addSdkHandler("review.state", [this](const Args&) {
    StoreReview& review = game_.review();
    return Json::object({{"requests", review.requests()},
                         {"launches", review.launches()},
                         {"dialog", review.dialogShowing()},
                         {"fill", review.fill().toJson()}});
  });
  addSdkHandler("review.close", [this](const Args&) {
    if (!game_.review().closeDialog()) throw DriverError("no review dialog on screen");
    return Json();
  });
}

}  // namespace lr::driver
