// The ad network stand-in on its own: its fill settings, what a player sees and can press on
// the desktop, and what closes by itself headless.

#include "platform/sdk/ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"

namespace lr {
namespace {

TEST(AdFillTest, ReadsFormatsAndNamesWhatIsWrong) {
  std::string error;
  std::optional<AdFill> fill = AdFill::fromJson(
      *Json::parse(R"({"rewarded": {"load": "NoFill", "reward": false, "revenue": 0.5},
                        "banner": {"display": "DisplayFailed"}})"),
      &error);
  ASSERT_TRUE(fill) << error;
  EXPECT_EQ(fill->rewarded.loadError, AdErrorCode::NoFill);
  EXPECT_FALSE(fill->rewarded.grantReward);
  EXPECT_EQ(fill->rewarded.revenue, 0.5);
  EXPECT_EQ(fill->banner.displayError, AdErrorCode::DisplayFailed);
  // A format that the JSON does not mention keeps its defaults, here no load error.
  EXPECT_FALSE(fill->interstitial.loadError);
  // What toJson writes reads back the same.
  std::optional<AdFill> again = AdFill::fromJson(fill->toJson(), &error);
  ASSERT_TRUE(again) << error;
  // Comparing the written text covers the members that the checks above do not look at.
  EXPECT_EQ(again->toJson().dump(), fill->toJson().dump());

  // A faulty input and a piece of text that its error message must contain.
  struct Bad {
    const char* json;
    const char* mentions;
  };
  // The cases go from the outside in: wrong top-level type, unknown format, unknown error name,
  // wrong value type, number out of range, unknown member. For "Oops" the message has to name a
  // valid choice, NoFill.
  for (const Bad& b : {Bad{R"([])", "JSON object"}, Bad{R"({"video": {}})", "unknown ad format"},
                       Bad{R"({"rewarded": {"load": "Oops"}})", "NoFill"},
                       Bad{R"({"rewarded": {"reward": 1}})", "true or false"},
                       Bad{R"({"banner": {"revenue": -1}})", "0 or more"},
                       Bad{R"({"banner": {"colour": 1}})", "unknown fill member"}}) {
    SCOPED_TRACE(b.json);
    // Cleared so that the message of the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(AdFill::fromJson(*Json::parse(b.json), &error));
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
  }
  // A refused change leaves the fill as it was.
  AdFormatFill f;
  f.loadError = AdErrorCode::NoFill;
  // The reward is a string where true or false is required, so the change is refused as a whole,
  // and the load value beside it must not have been stored either.
  EXPECT_FALSE(AdFill::apply(f, *Json::parse(R"({"load": "none", "reward": "yes"})"), &error));
  EXPECT_EQ(f.loadError, AdErrorCode::NoFill);
}

class AdNetworkTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  // The setting is global to the log, so the destructor turns it back on for tests that run later.
  AdNetworkTest() { Log::setStderrEnabled(false); }
  ~AdNetworkTest() override { Log::setStderrEnabled(true); }

  // A network with both full-screen formats loaded for "unit".
  AdNetwork& start(bool autoClose) {
    // With autoClose true an ad ends by itself, as in a headless run; with false it waits for a
    // press on its close button.
    network_ = std::make_unique<AdNetwork>(world_, AdFill{}, Json::array(), autoClose);
    // The handlers are added before the SDK starts, so no event can be missed. Both full-screen
    // formats record the same word, which is enough because a test shows one of them at a time.
    network_->Interstitial.OnAdHiddenEvent.add(
        [this](const std::string&, const AdInfo&) { events_.push_back("hidden"); });
    network_->Rewarded.OnAdHiddenEvent.add(
        [this](const std::string&, const AdInfo&) { events_.push_back("hidden"); });
    network_->Rewarded.OnAdReceivedRewardEvent.add(
        [this](const std::string&, const AdReward&, const AdInfo&) {
          events_.push_back("reward");
        });
    network_->Interstitial.OnAdClickedEvent.add(
        [this](const std::string&, const AdInfo&) { events_.push_back("clicked"); });
    network_->InitializeSdk();
    // Loading is requested after the start-up time has passed. The extra 0.05 s is three frames,
    // so the wait does not end right on the boundary.
    run(AdNetwork::kInitSeconds + 0.05);
    network_->LoadInterstitial("unit");
    network_->LoadRewardedAd("unit");
    run(AdNetwork::kLoadSeconds + 0.05);
    return *network_;
  }
  void run(double seconds) {
    // Rounds up to whole frames: run(0.03) ticks twice and advances about 0.033 s, while
    // run(kFrame) ticks once.
    for (double t = 0; t < seconds; t += kFrame) world_.tick(kFrame);
  }
  // Null when the object is not found or has no Button, so a test can also use it to show that a
  // button is not offered.
  Button* button(const std::string& path) {
    GameObject* o = world_.find(path);
    return o ? o->getComponent<Button>() : nullptr;
  }

  // Declared before network_, since members are destroyed in reverse order and the network works
  // in this world.
  World world_;
  std::unique_ptr<AdNetwork> network_;
  std::vector<std::string> events_;
};

TEST_F(AdNetworkTest, OnTheDesktopTheInterstitialOffersItsCloseButtonAfterThreeSeconds) {
  AdNetwork& ads = start(false);
  ASSERT_TRUE(ads.IsInterstitialReady("unit"));
  ads.ShowInterstitial("unit");
  run(0.5);
  GameObject* panel = world_.find("HouseAd.Interstitial/Panel");
  ASSERT_NE(panel, nullptr);
  // The ad lives in the persistent scene, outside the active one, so a scene change does not take
  // it away.
  EXPECT_EQ(panel->scene(), &world_.persistentScene());
  EXPECT_EQ(button("HouseAd.Interstitial/Panel/Close"), nullptr);  // not offered yet
  // Closing from code obeys the same delay as the button.
  EXPECT_FALSE(ads.closeShowing());
  // A press on the panel counts as a click on the ad and leaves it open; "clicked" has to come
  // before "hidden" in the list below.
  ASSERT_TRUE(panel->getComponent<Button>()->click());
  // Together with the first half second this is past the delay, so the button must exist now, yet
  // the ad stays up because autoClose is off.
  run(AdNetwork::kInterstitialCloseAfter);
  EXPECT_EQ(ads.showing(), "interstitial");  // nobody pressed close
  Button* close = button("HouseAd.Interstitial/Panel/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->click());
  run(0.5);
  EXPECT_EQ(ads.showing(), "");
  EXPECT_EQ(world_.find("HouseAd.Interstitial"), nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"clicked", "hidden"}));
  EXPECT_FALSE(ads.IsInterstitialReady("unit"));  // used up: the game loads the next
}

TEST_F(AdNetworkTest, ARewardedVideoPaysOnlyWhenItsCountdownEnds) {
  struct Case {
    const char* name;
    bool autoClose;
    double closeAt;  // seconds after the show; < 0: not pressed
    std::vector<std::string> events;
  };
  // The first case ends without a press. The second closes after 5 s, inside the countdown, and
  // must earn nothing. The third closes one second after the countdown, with the reward already
  // given.
  for (const Case& c : {Case{"headless to the end", true, -1, {"reward", "hidden"}},
                        Case{"closed early", false, 5, {"hidden"}},
                        Case{"closed after the end",
                             false,
                             AdNetwork::kRewardedSeconds + 1,
                             {"reward", "hidden"}}}) {
    SCOPED_TRACE(c.name);
    // The fixture is shared by the three cases, so events of the previous one must go before the
    // next network starts.
    events_.clear();
    AdNetwork& ads = start(c.autoClose);
    ads.ShowRewardedAd("unit");
    if (c.closeAt >= 0) {
      run(c.closeAt);
      if (c.closeAt < AdNetwork::kRewardedSeconds) {
        // Time left at the moment of closing is what makes this an early close.
        EXPECT_GT(ads.rewardSecondsLeft(), 0);
      } else {
        EXPECT_EQ(ads.rewardSecondsLeft(), 0);
      }
      // Unlike the reward, the close button is already there before the countdown ends.
      ASSERT_NE(button("HouseAd.Rewarded/Panel/Close"), nullptr);
      button("HouseAd.Rewarded/Panel/Close")->click();
    }
    // Longer than a whole countdown even after an early close, so a reward paid late would still
    // be caught. The headless case plays its full length here.
    run(AdNetwork::kRewardedSeconds + 2);
    EXPECT_EQ(ads.showing(), "");
    EXPECT_EQ(events_, c.events);
    // Removed before the next start(), because assigning a new network there would construct it
    // while the old one still exists in the same world.
    network_.reset();
  }
}

TEST_F(AdNetworkTest, TheBannerSitsAtTheTopCentreOnceShown) {
  AdNetwork& ads = start(true);
  bool loaded = false;
  ads.Banner.OnAdLoadedEvent.add([&](const std::string&, const AdInfo&) { loaded = true; });
  ads.CreateBanner("b", BannerPosition::TopCenter);
  // A show request before loading is dropped and not remembered, so the test has to ask again
  // after the load.
  ads.ShowBanner("b");  // not loaded yet: nothing
  EXPECT_EQ(world_.find("HouseAd.Banner"), nullptr);
  run(AdNetwork::kBannerLoadSeconds + 0.05);
  ASSERT_TRUE(loaded);
  ads.ShowBanner("b");
  GameObject* panel = world_.find("HouseAd.Banner/Panel");
  ASSERT_NE(panel, nullptr);
  // On a 1280 by 720 screen the centre is x = 640. The y axis points up, so the top edge is y +
  // height and must equal 720.
  const ScreenRect rect = screenRect(*panel, {1280, 720});
  EXPECT_FLOAT_EQ(rect.center().x, 640);
  EXPECT_FLOAT_EQ(rect.y + rect.height, 720);  // its top edge on the screen's
  ads.HideBanner("b");
  EXPECT_EQ(world_.find("HouseAd.Banner"), nullptr);  // inactive objects are not found
  ads.DestroyBanner("b");
  // One frame lets the removal take effect before the banner is requested again.
  run(kFrame);
  // After DestroyBanner the id has no banner left, so showing it creates nothing.
  ads.ShowBanner("b");
  EXPECT_EQ(world_.find("HouseAd.Banner"), nullptr);
}

}  // namespace
}  // namespace lr
