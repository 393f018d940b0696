// The revive offer with the game's real ads manager and ad network: the offer opens once the
// manager is in the world, its Yes button shows a rewarded video, and only a video watched to
// its end revives the player.

#include <memory>

#include "gameplay/ReviveOffer.h"
#include "platform/engine/application.h"
#include "platform/sdk/ad_network.h"
#include "services/VantuAdsManager.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {
namespace {

class ReviveVideoTest : public HandlerTest {
 protected:
  ReviveVideoTest() {
    startScene(0, 1);
    network_ = std::make_unique<lr::AdNetwork>(world_, lr::AdFill{}, lr::Json::array(), true);
    auto& ads = make("Ads").addComponent<VantuAdsManager>();
    ads.RewardedAdUnitId = "video";
    make("ReviveOffer").addComponent<ReviveOffer>();
    advance(lr::AdNetwork::kInitSeconds + lr::AdNetwork::kLoadSeconds + 0.2);
  }
  ~ReviveVideoTest() override { network_.reset(); }

  // Health runs out: the offer opens and the game pauses.
  void die() {
    h_->Takedamage(100);
    advance(0.1);
    ASSERT_TRUE(shown(h_->RevivePanel));
    ASSERT_EQ(world_.timeScale(), 0);
  }
  int rewardKey() const { return lr::Application::current()->settings().getInt("RewardAward"); }

  std::unique_ptr<lr::AdNetwork> network_;
};

TEST_F(ReviveVideoTest, AVideoWatchedToTheEndRevivesThePlayer) {
  die();
  h_->OnYesRewardedVideo();
  EXPECT_EQ(network_->showing(), "rewarded");
  // The countdown runs on real time while the game is paused.
  advance(lr::AdNetwork::kRewardedSeconds + 0.5);
  EXPECT_FLOAT_EQ(h_->PlayerHealth, 100);
  EXPECT_FALSE(shown(h_->RevivePanel));
  EXPECT_FALSE(shown(h_->FailPanel));
  EXPECT_EQ(world_.timeScale(), 1);
  EXPECT_EQ(rewardKey(), 0);
  EXPECT_TRUE(controller_->checks.empty()) << "no loss was reported";
}

TEST_F(ReviveVideoTest, AVideoClosedEarlyLeavesTheOfferOpenUntilThePlayerDeclines) {
  die();
  h_->OnYesRewardedVideo();
  advance(3);
  ASSERT_TRUE(network_->closeShowing());
  advance(lr::AdNetwork::kRewardedSeconds);
  EXPECT_LE(h_->PlayerHealth, 0);
  EXPECT_TRUE(shown(h_->RevivePanel));
  EXPECT_EQ(rewardKey(), 2);
  h_->OnNoRewardedVideo();
  EXPECT_EQ(controller_->checks, (std::vector<int>{0}));
}

}  // namespace
}  // namespace gameplay_test
