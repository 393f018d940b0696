// The offer wall, the rating dialog, the in-app review and the consent dialog, with the real
// ads manager, ad network and store review service behind them.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/StoreLinks.h"
#include "level_selection_fixture.h"
#include "menus/ConsentScript.h"
#include "menus/InAppReview.h"
#include "menus/RateUsDialog.h"
#include "menus/ZKR_MainMenu.h"
#include "menus/ZKR_OfferWall.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/settings.h"
#include "platform/sdk/store_review.h"
#include "tests/services/ads_fixture.h"

namespace {

// Gives every test a world with a scene manager over a one-stage source, a new SaveData and a
// GameManager already marked initialized. The world, the app, the log and the ad helpers come from
// AdsFixture.
class PromptsTest : public ads_test::AdsFixture {
 protected:
  PromptsTest() {
    source_.stages = 1;
    scenes_ = std::make_unique<lr::SceneManager>(world_, source_);
    SaveData::Instance = std::make_unique<SaveData>();
    GameManager::Instance().Initialized = true;
  }
  // The scene manager was built over world_ and source_, so it is dropped first, while both still
  // exist.
  ~PromptsTest() override { scenes_.reset(); }

  // An offer wall whose panel is its child "Panel", shown as the scene's offer button does.
  ZKR_OfferWall& addOfferWall() {
    // The panel is assigned after the component is added, and the wall hides it only once the
    // world runs. A test that wants it open therefore runs the world first and then activates the
    // panel.
    lr::GameObject& holder = world_.createObject("OfferWall");
    auto& wall = holder.addComponent<ZKR_OfferWall>();
    wall.OfferWall = &world_.createObject("Panel", &holder);
    return wall;
  }
  bool panelShown(const ZKR_OfferWall& wall) const { return wall.OfferWall->activeSelf(); }
  // A rewarded video from its request to the end of its countdown.
  void watchToTheEnd() { run(lr::AdNetwork::kRewardedSeconds + 1); }
  int coins() const { return SaveData::Instance->Coins; }
  // A loaded scene is recognised by its root object, so "SplashScreen" is looked up as
  // "SplashScreenRoot".
  bool onScene(const std::string& name) const { return world_.find(name + "Root") != nullptr; }

  menus_test::StagedSource source_;
  std::unique_ptr<lr::SceneManager> scenes_;
};

// The reward key links the two components: the wall sets it before the video, and the finished
// video pays, closes the panel, sets SessionAd and puts the key back to kRewardToNobody.
TEST_F(PromptsTest, AnOfferVideoWatchedInTheMainMenuPaysTheBonusAndClosesThePanel) {
  startAds();
  auto& menu = world_.createObject("MainMenu").addComponent<ZKR_MainMenu>();
  ZKR_OfferWall& wall = addOfferWall();
  runUntilLoaded();
  EXPECT_FALSE(panelShown(wall));  // hidden at start
  wall.OfferWall->setActive(true);
  // Coins are compared with the balance before the video, so the test does not depend on what a
  // new save starts with.
  const int before = coins();

  // The watch control's two bindings.
  wall.ShowRewardedVideo();
  EXPECT_EQ(rewardKey(), kRewardToOfferWall);
  menu.showVideo();
  ASSERT_EQ(network().showing(), "rewarded");
  watchToTheEnd();

  EXPECT_EQ(coins(), before + ZKR_MainMenu::kVideoBonus);
  EXPECT_EQ(ZKR_MainMenu::kVideoBonus, 250);
  EXPECT_FALSE(panelShown(wall));
  EXPECT_TRUE(GameManager::Instance().SessionAd);
  EXPECT_EQ(rewardKey(), kRewardToNobody);
}

// Closing a video early pays nothing and also does not clear the key, so the claim made by
// ShowRewardedVideo passes to whichever video completes next.
TEST_F(PromptsTest, AnAbandonedOfferVideoLeavesTheKeyForTheNextVideo) {
  VantuAdsManager& ads = startAds();
  world_.createObject("MainMenu").addComponent<ZKR_MainMenu>();
  ZKR_OfferWall& wall = addOfferWall();
  runUntilLoaded();
  wall.OfferWall->setActive(true);
  const int before = coins();
  wall.ShowRewardedVideo();
  ads.showRewardedVideoAd();
  // Two seconds leave the video unfinished. closeShowing must return true, which proves there was
  // still an ad on screen to abandon.
  run(2);
  ASSERT_TRUE(network().closeShowing());
  // Lets the time of a whole video pass after the close, so a reward that arrived late would show
  // up in the checks below.
  watchToTheEnd();
  EXPECT_EQ(coins(), before);
  EXPECT_TRUE(panelShown(wall));
  EXPECT_FALSE(GameManager::Instance().SessionAd);
  EXPECT_EQ(rewardKey(), kRewardToOfferWall);

  // The next completed video, here where no offer wall is left, consumes the key.
  world_.destroy(wall.gameObject());
  // A frame after the destroy lets the wall leave the world before the next video starts.
  run(kFrame);
  // ShowRewardedVideo is not called again here: the key left by the abandoned video is what earns
  // this one the bonus.
  ads.showRewardedVideoAd();
  watchToTheEnd();
  EXPECT_EQ(coins(), before + ZKR_MainMenu::kVideoBonus);
  // The coins are paid without a wall, but SessionAd stays false, unlike in the test where the
  // wall was there to see the video finish.
  EXPECT_FALSE(GameManager::Instance().SessionAd);
  EXPECT_EQ(rewardKey(), kRewardToNobody);
}

TEST_F(PromptsTest, RateUsMarksOpensTheStorePageAndCloses) {
  lr::GameObject& dialog = world_.createObject("RateUs");
  dialog.addComponent<RateUsDialog>().RateUs();
  EXPECT_EQ(app_.settings().getInt("RateUs", 0), RateUsDialog::kRateUsMarker);
  // Comparing the whole list also proves that the store page was opened exactly once.
  EXPECT_EQ(app_.openedURLs(),
            std::vector<std::string>{StoreLinks::StoreAppLink(app_.identifier())});
  EXPECT_FALSE(dialog.activeSelf());
}

// One scripted run of the review flow: the results the service gives to the request and to the
// launch, the complete log expected, and how many launches one run makes.
struct ReviewCase {
  const char* name;
  lr::ReviewErrorCode request, launch;
  std::vector<std::string> lines;
  int launches;
  // GoogleTest finds this by argument-dependent lookup and prints the case name in failure
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }
};

class InAppReviewTest : public PromptsTest, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(InAppReviewTest, RequestsThenLaunchesAndLogsEachError) {
  const ReviewCase& c = GetParam();
  // The service must exist before the component is added, because adding the component to an
  // active object is enough to start the flow.
  lr::StoreReview review(world_, lr::ReviewFill{c.request, c.launch}, false);
  lr::GameObject& holder = world_.createObject("Review");
  auto& component = holder.addComponent<InAppReview>();
  run(1);
  std::vector<std::string> lines;
  for (const lr::LogLine& l : log_.lines()) lines.push_back(l.text);
  // The full log is compared, so a missing, extra or reordered line fails the case.
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(review.requests(), 1);
  EXPECT_EQ(review.launches(), c.launches);
  // The review info is let go on every path, whether the request failed, the launch failed or both
  // succeeded.
  EXPECT_FALSE(component.holdsReviewInfo());

  // Every enabling runs the whole flow again.
  holder.setActive(false);
  holder.setActive(true);
  run(1);
  // The counters run on across both passes: launch_fails ends with 2 requests and 2 launches,
  // request_fails with 2 requests and 0 launches.
  EXPECT_EQ(review.requests(), 2);
  EXPECT_EQ(review.launches(), 2 * c.launches);
}

// A failed request ends the flow, so the launch result in request_fails is never used. A refused
// launch still counts as a launch, which is why launch_fails expects 1. The lambda turns each name
// into the test's suffix, so names must be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Flows, InAppReviewTest,
    ::testing::Values(ReviewCase{"both_succeed",
                                 lr::ReviewErrorCode::NoError,
                                 lr::ReviewErrorCode::NoError,
                                 {"requestFlowOperationRoutine", "launchFlowOperationRoutine"},
                                 1},
                      ReviewCase{"request_fails",
                                 lr::ReviewErrorCode::NetworkError,
                                 lr::ReviewErrorCode::NoError,
                                 {"requestFlowOperationRoutine", "review info error: NetworkError"},
                                 0},
                      ReviewCase{"launch_fails",
                                 lr::ReviewErrorCode::NoError,
                                 lr::ReviewErrorCode::LaunchRefused,
                                 {"requestFlowOperationRoutine", "launchFlowOperationRoutine",
                                  "review launch error: LaunchRefused"},
                                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// No StoreReview is built here, so the request itself reports the error and the flow stops before
// the launch step.
TEST_F(PromptsTest, WithoutAReviewServiceTheRequestFailsAsUnavailable) {
  world_.createObject("Review").addComponent<InAppReview>();
  run(kFrame * 3);
  EXPECT_TRUE(log_.contains("review info error: ServiceUnavailable"));
  EXPECT_FALSE(log_.contains("launchFlowOperationRoutine"));
}

// The consent scene across starts of the game: each start is a new world over the same
// settings file.
class ConsentTest : public PromptsTest {
 protected:
  struct Start {
    bool dialogShown;
    bool onSplash;
  };
  ConsentScript* consent_ = nullptr;
  lr::GameObject* dialog_ = nullptr;

  // Nothing hands the dialog to the script. The child starts inactive, so a test that later finds
  // it active knows the script located and showed it by itself.
  void buildConsent() {
    lr::GameObject& holder = world_.createObject("Consent");
    consent_ = &holder.addComponent<ConsentScript>();
    consent_->PrivacyPolicyLink = "https://example.com/privacy";
    consent_->TermConditionsLink = "https://example.com/terms";
    dialog_ = &world_.createObject("Dialog", &holder);
    dialog_->setActive(false);
    world_.createObject("Other", &holder);
  }
};

// Walks one settings file through four starts: two refusals leave the key at 0 and the dialog
// returns, Yes sets it to 1, and the fourth start goes on without asking.
TEST_F(ConsentTest, ShownUntilAcceptedNoRecordsNothingYesIsKeptOnDisk) {
  enum class Choice { No, Yes, None };
  struct Case {
    Choice choice;
    bool shown;
    int keyAfter;
  };
  const std::vector<Case> starts = {{Choice::No, true, 0},
                                    {Choice::No, true, 0},
                                    {Choice::Yes, true, 1},
                                    {Choice::None, false, 1}};
  const std::filesystem::path settingsFile = app_.settings().file();
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    const Case& c = starts[i];
    lr::World world(&app_);
    // Makes this start's world the current one for the length of the iteration, since the
    // fixture's own world_ is still alive beside it.
    lr::CurrentWorldScope scope(world);
    menus_test::StagedSource source;
    source.stages = 1;
    lr::SceneManager scenes(world, source);
    lr::GameObject& holder = world.createObject("Consent");
    // Refs are used because the scene change destroys these objects, and alive() can still be
    // asked afterwards, where a plain pointer would dangle.
    const lr::Ref<ConsentScript> consent = &holder.addComponent<ConsentScript>();
    const lr::Ref<lr::GameObject> dialog = &world.createObject("Dialog", &holder);
    dialog->setActive(false);
    world.tick(kFrame);
    // A skipped dialog has left with its scene by now, never shown.
    EXPECT_EQ(dialog.alive() && dialog->activeSelf(), c.shown);
    if (c.shown) {
      // The script found its dialog without being given it.
      EXPECT_EQ(consent->dialog.get(), dialog.get());
      if (c.choice == Choice::Yes) consent->Yes();
      if (c.choice == Choice::No) consent->No();
    }
    // Changing scene takes some frames. Yes, No and the skipped dialog all have to end on the
    // splash screen.
    for (int f = 0; f < 3; ++f) world.tick(kFrame);
    EXPECT_NE(world.find("SplashScreenRoot"), nullptr);
    // What the next start reads: the settings file as it is on disk now.
    lr::Settings onDisk(settingsFile);
    // This separate Settings object knows only what load() reads, so a value held just in the
    // app's memory would not pass.
    onDisk.load();
    EXPECT_EQ(onDisk.getInt(ConsentScript::kConsentKey), c.keyAfter);
  }
}

TEST_F(ConsentTest, ThePolicyLinksOpenAndTheDialogStays) {
  buildConsent();
  run(kFrame);
  ASSERT_TRUE(dialog_->activeSelf());
  consent_->openPrivacyPolicy();
  consent_->openTermPolicy();
  // Three frames are enough for an answer to reach the splash screen in the test above, so a link
  // that wrongly closed the dialog would be noticed here.
  run(kFrame * 3);
  EXPECT_EQ(app_.openedURLs(),
            (std::vector<std::string>{"https://example.com/privacy", "https://example.com/terms"}));
  EXPECT_TRUE(dialog_->activeSelf());
  EXPECT_FALSE(onScene("SplashScreen"));
}

TEST_F(ConsentTest, ALinkThatIsNoWebAddressIsRefused) {
  buildConsent();
  // Replaced before the first frame, so the script never runs with the web link. The refusal
  // leaves the dialog open and no URL recorded.
  consent_->PrivacyPolicyLink = "file:///etc/passwd";
  run(kFrame);
  consent_->openPrivacyPolicy();
  EXPECT_TRUE(app_.openedURLs().empty());
  EXPECT_TRUE(dialog_->activeSelf());
}

}  // namespace
