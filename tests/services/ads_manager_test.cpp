/*
 * Drives a live VantuAdsManager against the simulated ad network, frame by frame, and checks what
 * it logs, shows and pays. A typical test starts the manager, runs frames until the first loads
 * are answered, calls the show methods and then reads the network's state and the captured log.
 * Rewards end in fake screens that write to one shared list, so the list gives both who was paid
 * and in what order. Faults are set in an AdFill before the network is built, and delays are
 * derived from the network's own time constants.
 */
#include <ostream>
#include <string>
#include <vector>

#include "core/RewardTargets.h"
#include "platform/engine/file_io.h"
#include "tests/services/ads_fixture.h"

namespace ads_test {
namespace {

// Reward targets as the screens publish or hold them; each call is written to one list.
std::vector<std::string>* g_paid = nullptr;

// Publishes itself under the interface type, not its own, so code that looks up the bonus needs no
// knowledge of the fake.
class FakeMainMenu : public lr::Component, public MainMenuVideoBonus {
  LR_COMPONENT(FakeMainMenu)
  static void describe(lr::TypeBuilder<FakeMainMenu>&) {}
  void awake() override { world().context().publish<MainMenuVideoBonus>(*this); }
  void addReward() override { g_paid->push_back("main menu bonus"); }
};
class FakeLevelSelection : public lr::Component, public LevelSelectionVideoBonus {
  LR_COMPONENT(FakeLevelSelection)
  static void describe(lr::TypeBuilder<FakeLevelSelection>&) {}
  void awake() override { world().context().publish<LevelSelectionVideoBonus>(*this); }
  void addReward() override { g_paid->push_back("level selection bonus"); }
};
// Unlike the two menu bonuses it publishes nothing, so a payment has to reach it as a component in
// the world.
class FakeRevive : public lr::Component, public ReviveVideoTarget {
  LR_COMPONENT(FakeRevive)
  static void describe(lr::TypeBuilder<FakeRevive>&) {}
  void RewardedVideoCompleted() override { g_paid->push_back("revive"); }
};
class FakeOfferWall : public lr::Component, public OfferWallVideoTarget {
  LR_COMPONENT(FakeOfferWall)
  static void describe(lr::TypeBuilder<FakeOfferWall>&) {}
  void RewardedVideoCompleted() override { g_paid->push_back("offer"); }
};

// Points g_paid at this test's list for the fixture's lifetime. The fakes use the pointer
// unchecked, so they may be paid only while a test of this fixture runs.
class AdsManagerTest : public AdsFixture {
 protected:
  AdsManagerTest() { g_paid = &paid_; }
  ~AdsManagerTest() override { g_paid = nullptr; }
  std::vector<std::string> paid_;
};

TEST_F(AdsManagerTest, StartsTheNetworkWithTheKeyAndPreparesAllThreeFormats) {
  VantuAdsManager& ads = startAds();
  EXPECT_EQ(VantuAdsManager::instance.get(), &ads);
  EXPECT_EQ(world_.context().find<AdsManager>(), &ads);
  // One frame is enough for the start and the key, but not for a load, so the interstitial is
  // still not ready.
  run(AdsFixture::kFrame);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Info, "VantuAdsManager --> Start"));
  EXPECT_TRUE(network().hasSdkKey());
  EXPECT_FALSE(network().IsInterstitialReady("inter-unit"));

  runUntilLoaded();
  EXPECT_TRUE(network().IsInitialized());
  EXPECT_TRUE(network().IsInterstitialReady("inter-unit"));
  EXPECT_TRUE(network().IsRewardedAdReady("video-unit"));
  EXPECT_TRUE(ads._isBannerAvailable);
  for (const char* line : {"Interstitial loaded", "Rewarded ad loaded", "Banner ad loaded"})
    EXPECT_EQ(log_.count(line), 1u) << line;
  // The banner is loaded by its creation but waits for a show request.
  EXPECT_EQ(network().state()["banner"]["banner-unit"]["visible"].asBool(true), false);
  // The fixture checks the log lines for the key; the state dump is a second place where it could
  // show up.
  EXPECT_EQ(network().state().dump().find(kSecretKey), std::string::npos);
}

TEST_F(AdsManagerTest, TheManagerSurvivesSceneLoads) {
  VantuAdsManager& ads = startAds();
  EXPECT_EQ(ads.gameObject().scene(), &world_.persistentScene());
}

TEST_F(AdsManagerTest, ASecondCopyKeepsTheFirstAsInstanceAndStartsTheNetworkAgain) {
  VantuAdsManager& first = startAds();
  VantuAdsManager& second = addManager("Ads2");
  runUntilLoaded();
  EXPECT_EQ(VantuAdsManager::instance.get(), &first);
  EXPECT_EQ(world_.context().find<AdsManager>(), &first);
  // The second copy lives on beside the first, which is why the start line and the answers below
  // are counted twice.
  EXPECT_FALSE(second.gameObject().destroyed());
  EXPECT_EQ(log_.count("VantuAdsManager --> Start"), 2u);
  // Both copies registered every callback, so each answer is heard twice.
  EXPECT_EQ(log_.count("Interstitial loaded"), 2u);
  // Each copy creates the banner, which is a load each, and each load is heard twice.
  EXPECT_EQ(log_.count("Banner ad loaded"), 4u);
}

TEST_F(AdsManagerTest, ShowingBeforeTheNetworkIsReadyOnlyAsksForALoad) {
  VantuAdsManager& ads = startAds();
  run(AdsFixture::kFrame);
  ads.showInterstitialAd();
  ads.showBannerAd();
  EXPECT_EQ(network().showing(), "");
  runUntilLoaded();
  // The show request made too early is not remembered: the ad is loaded by now, yet it appears
  // only when asked for again.
  EXPECT_EQ(network().showing(), "");
  // The early requests did not hold up the loads of the set-up.
  EXPECT_TRUE(log_.contains("Interstitial loaded"));  // the load of the set-up
  ads.showInterstitialAd();
  EXPECT_EQ(network().showing(), "interstitial");
}

TEST_F(AdsManagerTest, BannerShowsOnlyOnceLoadedAndNeverAfterItIsDestroyed) {
  VantuAdsManager& ads = startAds();
  // Once the banner is destroyed its entry leaves the state, so the loop below looks for the entry
  // instead of calling this.
  auto visible = [&] { return network().state()["banner"]["banner-unit"]["visible"].asBool(); };
  run(lr::AdNetwork::kInitSeconds + 0.05);
  // Created but not loaded yet: the request asks for a load and shows nothing.
  ASSERT_FALSE(ads._isBannerAvailable);
  ads.showBannerAd();
  EXPECT_FALSE(visible());
  run(lr::AdNetwork::kBannerLoadSeconds + 0.1);
  ASSERT_TRUE(ads._isBannerAvailable);
  // The request made before the load is not carried out afterwards; a new one is needed.
  EXPECT_FALSE(visible());
  ads.showBannerAd();
  EXPECT_TRUE(visible());
  ads.hideBannerAd();
  EXPECT_FALSE(visible());
  EXPECT_TRUE(ads._isBannerAvailable);  // hidden, still loaded

  ads.destroyBannerAd();
  EXPECT_FALSE(ads._isBannerAvailable);
  // Nothing creates the banner again, so each show request asks for a load that fails: three
  // rounds, three AdUnitNotCreated lines.
  for (int i = 0; i < 3; ++i) {
    ads.showBannerAd();
    run(lr::AdNetwork::kBannerLoadSeconds + 0.1);
    EXPECT_FALSE(ads._isBannerAvailable);
    EXPECT_TRUE(network().state()["banner"].find("banner-unit") == nullptr);
  }
  EXPECT_EQ(log_.count("Banner ad failed to load with error code: AdUnitNotCreated"), 3u);
}

struct ReloadCase {
  const char* name;
  lr::AdFormat format;
  const char* failedLine;
  friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

class ReloadRuleTest : public AdsManagerTest, public ::testing::WithParamInterface<ReloadCase> {};

// No timer and no retry: after a failed load nothing is asked until the next show request.
TEST_P(ReloadRuleTest, AFailedLoadWaitsForTheNextShowRequest) {
  lr::AdFill fill;
  // Only the format under test fails; the other one loads as usual.
  fill.of(GetParam().format).loadError = lr::AdErrorCode::NoFill;
  VantuAdsManager& ads = startAds(fill);
  runUntilLoaded();
  ASSERT_EQ(log_.count(GetParam().failedLine), 1u);
  // A retry on a timer within this minute would add a second failure line.
  run(60);
  EXPECT_EQ(log_.count(GetParam().failedLine), 1u);
  if (GetParam().format == lr::AdFormat::Interstitial)
    ads.showInterstitialAd();
  else
    ads.showRewardedVideoAd();
  run(lr::AdNetwork::kLoadSeconds + 0.1);
  // One line comes from the set-up and one from the show request, which asks for a load but has
  // nothing to show.
  EXPECT_EQ(log_.count(GetParam().failedLine), 2u);
  EXPECT_EQ(network().showing(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ReloadRuleTest,
    ::testing::Values(ReloadCase{"interstitial", lr::AdFormat::Interstitial,
                                 "Interstitial failed to load with error code: NoFill"},
                      ReloadCase{"rewarded", lr::AdFormat::Rewarded,
                                 "Rewarded ad failed to load with error code: NoFill"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, AFailedDisplayLoadsTheSameFormatAgainAtOnce) {
  lr::AdFill fill;
  fill.interstitial.displayError = lr::AdErrorCode::DisplayFailed;
  fill.rewarded.displayError = lr::AdErrorCode::NetworkTimeout;
  VantuAdsManager& ads = startAds(fill);
  runUntilLoaded();
  ads.showInterstitialAd();
  ads.showRewardedVideoAd();
  run(lr::AdNetwork::kLoadSeconds + 0.3);
  EXPECT_TRUE(log_.contains("Interstitial failed to display with error code: DisplayFailed"));
  EXPECT_TRUE(log_.contains("Rewarded ad failed to display with error code: NetworkTimeout"));
  // The set-up load plus the one that follows the failed display make 2; no second show request
  // was needed.
  EXPECT_EQ(log_.count("Interstitial loaded"), 2u);
  EXPECT_EQ(log_.count("Rewarded ad loaded"), 2u);
  EXPECT_TRUE(paid_.empty());
}

TEST_F(AdsManagerTest, AClosedInterstitialIsReplacedAndItsImpressionReported) {
  lr::AdFill fill;
  fill.interstitial.revenue = 0.25;
  VantuAdsManager& ads = startAds(fill);
  runUntilLoaded();
  ads.showInterstitialAd();
  run(0.2);
  EXPECT_EQ(network().showing(), "interstitial");
  EXPECT_TRUE(log_.contains("Interstitial revenue paid"));
  // Headless, it closes as soon as its close button would appear.
  run(lr::AdNetwork::kInterstitialCloseAfter + lr::AdNetwork::kLoadSeconds + 0.3);
  EXPECT_EQ(network().showing(), "");
  EXPECT_EQ(log_.count("Interstitial dismissed"), 1u);
  EXPECT_EQ(log_.count("Interstitial loaded"), 2u);

  // An unreadable file turns into the text null, which still parses and so leaves a value to
  // dereference.
  const lr::Json record = *lr::Json::parse(lr::readFile(attributionFile(), 4096).value_or("null"));
  EXPECT_EQ(record["source"].asString(), lr::AdRevenue::kSourceHouseMediation);
  // 0.25 has an exact binary form, so comparing the doubles for equality works after the trip
  // through text.
  EXPECT_EQ(record["revenue"].asDouble(), 0.25);
  EXPECT_EQ(record["currency"].asString(), "USD");
  EXPECT_EQ(record["network"].asString(), lr::AdNetwork::kNetworkName);
  EXPECT_EQ(record["adUnit"].asString(), "inter-unit");
  EXPECT_TRUE(record["placement"].isString());
}

TEST_F(AdsManagerTest, ARewardedVideoThatIsNotReadyLogsAndAsksForOne) {
  lr::AdFill fill;
  fill.rewarded.loadError = lr::AdErrorCode::NoNetwork;
  VantuAdsManager& ads = startAds(fill);
  runUntilLoaded();
  // Drops the set-up's lines, including its failed load, so the indices and the count of 1 below
  // cover only this request.
  log_.clear();
  app_.settings().setInt("RewardAward", kRewardToOfferWall);
  ads.showRewardedVideoAd();
  std::vector<std::string> lines;
  for (const lr::LogLine& l : log_.lines()) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "ShowVideoclicked3", "ShowVideoclicked4", "ShowVideoclicked6",
                       "VantuAdsManager --> showRewardedVideoAdEpicWin() no rewarded available"}));
  EXPECT_EQ(log_.lines()[0].level, lr::LogLevel::Error);
  EXPECT_EQ(log_.lines()[3].level, lr::LogLevel::Info);
  run(lr::AdNetwork::kLoadSeconds + 0.1);
  EXPECT_EQ(log_.count("Rewarded ad failed to load with error code: NoNetwork"), 1u);
  EXPECT_EQ(rewardKey(), kRewardToOfferWall);  // kept for the next completed video
}

TEST_F(AdsManagerTest, AVideoWatchedToTheEndPaysAndClosingEarlyOrAWithheldRewardDoesNot) {
  // pays is the expected result: true only for a video that is neither closed early nor has its
  // reward withheld.
  struct Case {
    const char* name;
    bool withhold;
    bool closeEarly;
    bool pays;
  };
  for (const Case& c :
       {Case{"watched", false, false, true}, Case{"closed early", false, true, false},
        Case{"withheld", true, false, false}}) {
    SCOPED_TRACE(c.name);
    paid_.clear();
    // Each case gets its own world, made current for its duration, so no loaded ad or menu is left
    // over from the case before. The network is declared after the world it refers to and is
    // therefore destroyed first.
    lr::World fresh(&app_);
    lr::CurrentWorldScope scope(fresh);
    lr::AdFill fill;
    fill.rewarded.grantReward = !c.withhold;
    lr::AdNetwork network(fresh, fill, lr::Json::array(), true);
    auto& ads = fresh.createObject("Ads").addComponent<VantuAdsManager>();
    ads.RewardedAdUnitId = "video-unit";
    fresh.createObject("Menu").addComponent<FakeMainMenu>();
    auto step = [&](double s) {
      for (double t = 0; t < s; t += kFrame) fresh.tick(kFrame);
    };
    step(lr::AdNetwork::kInitSeconds + lr::AdNetwork::kLoadSeconds + 0.2);
    ads.showRewardedVideoAd();
    step(1);
    ASSERT_EQ(network.showing(), "rewarded");
    // The video has run for about a second, so closing it here ends it before its reward is due.
    if (c.closeEarly) {
      EXPECT_TRUE(network.closeShowing());
    }
    step(lr::AdNetwork::kRewardedSeconds + 0.5);
    EXPECT_EQ(network.showing(), "");
    EXPECT_EQ(paid_,
              c.pays ? std::vector<std::string>{"main menu bonus"} : std::vector<std::string>{});
    // Closed either way, so the next video is loaded.
    EXPECT_TRUE(network.IsRewardedAdReady("video-unit"));
  }
}

// key is the stored RewardAward value, the four flags say which fakes exist in the world, and paid
// lists the expected payments in order.
struct RoutingCase {
  const char* name;
  int key;
  bool mainMenu, levelSelection, revive, offerWall;
  std::vector<std::string> paid;
  friend void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }
};

class RewardRoutingTest : public AdsManagerTest,
                          public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RewardRoutingTest, PaysTheMenuBonusesThenTheRoutedTargetAndResetsTheKey) {
  const RoutingCase& c = GetParam();
  startAds();
  if (c.mainMenu) world_.createObject("MainMenu").addComponent<FakeMainMenu>();
  if (c.levelSelection) world_.createObject("LevelSelection").addComponent<FakeLevelSelection>();
  if (c.revive) world_.createObject("GameplayHandler").addComponent<FakeRevive>();
  if (c.offerWall) world_.createObject("OfferWall").addComponent<FakeOfferWall>();
  runUntilLoaded();
  app_.settings().setInt("RewardAward", c.key);
  // What the network hands over is ignored: label and amount change nothing.
  for (const lr::AdReward& reward : {lr::AdReward{"coins", 1}, lr::AdReward{"gems", 9999}}) {
    paid_.clear();
    // Set again in each round because a payment resets it to 0.
    app_.settings().setInt("RewardAward", c.key);
    network().Rewarded.OnAdReceivedRewardEvent("video-unit", reward, lr::AdInfo{});
    EXPECT_EQ(paid_, c.paid) << reward.Label;
    EXPECT_EQ(rewardKey(), 0);
  }
}

// Keys 1 and 2 pick the offer wall and the revive target; the menu bonuses are paid whatever the
// key. With key 2, both menus and an offer wall but no revive target, the two bonuses are paid and
// the offer wall gets nothing. Key 7 picks no target, so only the main menu bonus is paid although
// both targets exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardRoutingTest,
    ::testing::Values(
        RoutingCase{
            "key0_in_level_selection", 0, false, true, false, false, {"level selection bonus"}},
        RoutingCase{"key2_without_handler",
                    2,
                    true,
                    true,
                    false,
                    true,
                    {"main menu bonus", "level selection bonus"}},
        RoutingCase{"key2_with_handler", 2, false, false, true, true, {"revive"}},
        RoutingCase{
            "key1_offer_in_main_menu", 1, true, false, false, true, {"main menu bonus", "offer"}},
        RoutingCase{"key1_without_offer_wall", 1, false, false, true, false, {}},
        RoutingCase{"unknown_key", 7, true, false, true, true, {"main menu bonus"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsManagerTest, ADestroyedScreenIsNoLongerPaid) {
  startAds();
  lr::GameObject& menu = world_.createObject("MainMenu");
  menu.addComponent<FakeMainMenu>();
  runUntilLoaded();
  world_.destroy(menu);
  // Lets a frame pass after the destroy, before the reward arrives. The bonus was published in the
  // world's context, so a stale entry there would still be paid.
  run(kFrame);
  network().Rewarded.OnAdReceivedRewardEvent("video-unit", lr::AdReward{}, lr::AdInfo{});
  EXPECT_TRUE(paid_.empty());
}

TEST_F(AdsManagerTest, TestModeOpensTheDebuggerAfterStart) {
  VantuAdsManager& ads = startAds();
  // Set after the component exists but before its first frame, so the manager has to read it no
  // earlier than its start.
  ads.testMode = true;
  runUntilLoaded();
  EXPECT_TRUE(log_.contains("Ad network debugger: "));
}

}  // namespace
}  // namespace ads_test
