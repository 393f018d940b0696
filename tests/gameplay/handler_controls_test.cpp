// The gameplay handler's input choice, road-vehicle control type, damage and hit flash,
// revive (handler and the offer that watches health) and brake routine.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/LevelContext.h"
#include "gameplay/ReviveOffer.h"
#include "platform/engine/application.h"
#include "platform/engine/settings.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {
namespace {

// Every test here begins with mode 0, level 1 already started, so the handler's scene start is
// over before the first check.
class ControlsTest : public HandlerTest {
 protected:
  ControlsTest() { startScene(0, 1); }
  float timeScale() const { return world_.timeScale(); }
};

// The three choices run one after another on the same scene, so each has to switch off what the
// one before it switched on.
TEST_F(ControlsTest, InputChoicesSwitchTheVirtualInputsAndResume) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*choose)(GameplayHandler&);
    bool joystick, touchPad, tilt;
  };
  for (const Case c :
       {Case{"tilt", [](GameplayHandler& h) { h.OnTilt(); }, false, false, true},
        Case{"touch pad", [](GameplayHandler& h) { h.OnTouchPad(); }, false, true, false},
        Case{"joystick", [](GameplayHandler& h) { h.OnJoyStick(); }, true, false, false}}) {
    SCOPED_TRACE(c.name);
    // Opening the panel stops game time and any of the choices restores it. Reopening it in each
    // round tests both directions.
    h_->OnControlsButton();
    EXPECT_TRUE(shown(h_->ControlsPanel));
    EXPECT_EQ(timeScale(), 0);
    c.choose(*h_);
    EXPECT_FALSE(shown(h_->ControlsPanel));
    EXPECT_EQ(timeScale(), 1);
    // The joystick is made of three parts, two images and the input itself, and they have to
    // change together.
    EXPECT_EQ(h_->joyStick->enabled(), c.joystick);
    EXPECT_EQ(h_->JoystickBase->enabled(), c.joystick);
    EXPECT_EQ(h_->joy->enabled(), c.joystick);
    EXPECT_EQ(h_->TouchPad->enabled(), c.touchPad);
    EXPECT_EQ(h_->pad->enabled(), c.touchPad);
    EXPECT_EQ(h_->TiltInputs[0]->enabled(), c.tilt);
    EXPECT_EQ(h_->TiltInputs[1]->enabled(), c.tilt);
  }
}

// The number given to VehicleButtonsControls becomes the kit's control type unchanged for 0 to 3.
TEST_F(ControlsTest, VehicleControlTypeReachesTheKitAndAnUnknownNumberStaysPaused) {
  auto& mobile = make("MobileControls").addComponent<lr::MobileControls>();
  lr::GameObject& wheel = makeHidden("WheelGroup");
  mobile.SteeringWheelControls = &wheel;
  for (int num : {1, 2, 3, 0}) {
    SCOPED_TRACE(num);
    h_->OnVehicleSettingPanel();
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(shown(h_->VehicleSettingPanel));
    h_->VehicleButtonsControls(num);
    EXPECT_EQ(static_cast<int>(mobile.ControlType), num);
    // The wheel group is visible for type 1 only. Type 2 follows directly, so the group must also
    // be hidden again.
    EXPECT_EQ(wheel.activeSelf(), num == 1);
    EXPECT_FALSE(shown(h_->VehicleSettingPanel));
    EXPECT_EQ(timeScale(), 1);
  }
  // Just above and just below the accepted numbers. Neither counts as a choice, so the panel stays
  // open and game time stays at 0.
  for (int num : {4, -1}) {
    SCOPED_TRACE(num);
    h_->OnVehicleSettingPanel();
    h_->VehicleButtonsControls(num);
    EXPECT_EQ(mobile.ControlType, lr::VehicleControlType::Joystick);
    EXPECT_TRUE(shown(h_->VehicleSettingPanel));
    EXPECT_EQ(timeScale(), 0);
  }
}

TEST_F(ControlsTest, HitsWearHealthDownWithoutALowerBoundAndFlashForOneSecond) {
  h_->Takedamage(1);
  EXPECT_TRUE(shown(h_->GetHitImage));
  // Health starts at 100 and the bar shows health / 100, so one point of damage leaves 0.99.
  EXPECT_FLOAT_EQ(h_->PlayerHealthImage->fillAmount(), 0.99f);
  advance(0.5);
  h_->Takedamage(1);  // its own flash end comes 1 s after this hit
  // Now 1.05 s after the first hit but 0.55 s after the second. Each hit has its own timer, and
  // the earlier one hides the image for both.
  advance(0.55);
  EXPECT_FALSE(shown(h_->GetHitImage)) << "the first hit's end hides the flash";
  advance(0.5);
  // With the two hits above this makes 120, so health ends at 100 - 120 = -20 while the bar's fill
  // stops at 0.
  for (int i = 0; i < 118; ++i) h_->Takedamage(1);
  EXPECT_FLOAT_EQ(h_->PlayerHealth, -20);
  EXPECT_FLOAT_EQ(h_->PlayerHealthImage->fillAmount(), 0);
  EXPECT_TRUE(controller_->checks.empty()) << "damage alone reports nothing";
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty());
}

TEST_F(ControlsTest, RevivePutsEntryZeroOfTheModesSetOnTheSpawnPose) {
  const lr::Vec3 spawn{4, 0, 9};
  for (int mode = 0; mode < 6; ++mode) {
    SCOPED_TRACE(mode);
    setLevel(mode, 1);
    // Called for the pose it stores, which the revive reads back. Number 5 means level 6, so
    // neither of the two special sections is involved.
    h_->ActivatePlayer(5, spawn, lr::Quat::identity());
    // Moves all four cars off the spawn point, so a car found there afterwards was put there by
    // the revive.
    for (auto* set : {&h_->PlayerVehicles, &h_->Mode2PlayerVehicles})
      for (auto& car : *set) car->transform().setPosition({50, 0, 50});
    // Sets up by hand what a revive has to undo: health below zero, stopped time and two open
    // panels.
    h_->PlayerHealth = -3;
    level::pause(world_);
    level::show(h_->RevivePanel, true);
    level::show(h_->FailPanel, true);

    h_->RewardedVideoCompleted();
    const bool mode2Set = mode == 1 || mode == 2 || mode == 5;
    const auto& revived = mode2Set ? h_->Mode2PlayerVehicles : h_->PlayerVehicles;
    const auto& other = mode2Set ? h_->PlayerVehicles : h_->Mode2PlayerVehicles;
    EXPECT_EQ(revived[0]->transform().position(), spawn);
    // Entry 1 of the same set and the whole other set stay where they were; the revive moves one
    // car.
    EXPECT_EQ(revived[1]->transform().position(), (lr::Vec3{50, 0, 50}));
    EXPECT_EQ(other[0]->transform().position(), (lr::Vec3{50, 0, 50}));
    EXPECT_FLOAT_EQ(h_->PlayerHealth, 100);
    EXPECT_FLOAT_EQ(h_->PlayerHealthImage->fillAmount(), 1);
    EXPECT_FALSE(shown(h_->RevivePanel));
    EXPECT_FALSE(shown(h_->FailPanel));
    EXPECT_EQ(timeScale(), 1);
  }
  EXPECT_TRUE(controller_->checks.empty());
}

TEST_F(ControlsTest, YesRoutesTheRewardToTheReviveAndAsksForAVideoNoLosesTheLevel) {
  auto& ads = make("Ads").addComponent<FakeAds>();
  lr::Settings& settings = lr::Application::current()->settings();
  // Accepting stores which reward is due before the video can finish, and asks the ads manager for
  // exactly one video.
  h_->OnYesRewardedVideo();
  EXPECT_EQ(settings.getInt("RewardAward"), 2);
  EXPECT_EQ(ads.rewardedShown, 1);

  level::pause(world_);
  level::show(h_->RevivePanel, true);
  // Declining reports the loss itself: the status is set and the controller gets a single check
  // with index 0.
  h_->OnNoRewardedVideo();
  EXPECT_FALSE(shown(h_->RevivePanel));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  EXPECT_EQ(controller_->checks, (std::vector<int>{0}));
}

TEST_F(ControlsTest, ReviveOfferOpensWhenHealthRunsOutAndAgainAfterARevive) {
  // The offer needs an ads manager in the world; the next test shows what happens without one.
  make("Ads").addComponent<FakeAds>();
  auto& offer = make("ReviveOffer").addComponent<ReviveOffer>();
  // Stops at health 1, the last value at which no offer may open; the next hit brings it to 0.
  for (int i = 0; i < 99; ++i) h_->Takedamage(1);
  advance(0.1);
  EXPECT_FALSE(shown(h_->RevivePanel));
  h_->Takedamage(1);
  advance(0.1);
  EXPECT_TRUE(offer.offered());
  EXPECT_TRUE(shown(h_->RevivePanel));
  EXPECT_TRUE(shown(h_->FailPanel));
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(controller_->checks.empty()) << "no loss is reported while the offer is open";

  h_->RewardedVideoCompleted();
  // The offer watches health frame by frame, so it needs time to see the restored value before it
  // can open again.
  advance(0.1);
  EXPECT_FALSE(offer.offered());
  for (int i = 0; i < 100; ++i) h_->Takedamage(1);
  advance(0.1);
  EXPECT_TRUE(shown(h_->RevivePanel));
  EXPECT_TRUE(GameManager::Instance().GameStatus.empty());
}

// No FakeAds is added, so no video can be offered and running out of health loses the level
// directly.
TEST_F(ControlsTest, WithoutAnAdsManagerTheLossIsReportedAtOnce) {
  make("ReviveOffer").addComponent<ReviveOffer>();
  h_->Takedamage(100);
  advance(0.1);
  EXPECT_FALSE(shown(h_->RevivePanel));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
  EXPECT_EQ(controller_->checks, (std::vector<int>{0}));
  // Health is now -5 and still out, yet the loss must not be reported a second time.
  h_->Takedamage(5);
  advance(0.1);
  EXPECT_EQ(controller_->checks.size(), 1u) << "reported once";
}

TEST_F(ControlsTest, ReviveOfferStaysShutOnceTheLevelIsDecided) {
  make("Ads").addComponent<FakeAds>();
  make("ReviveOffer").addComponent<ReviveOffer>();
  // Decided before the fatal hit: a win already recorded keeps the offer closed although an ads
  // manager is present.
  GameManager::Instance().GameStatus = GameManager::kWin;
  h_->Takedamage(100);
  advance(0.1);
  EXPECT_FALSE(shown(h_->RevivePanel));
  EXPECT_EQ(timeScale(), 1);
}

class BrakeTest : public ControlsTest {
 protected:
  BrakeTest() {
    lr::GameObject& o = make("Body");
    o.addComponent<lr::BoxCollider>();
    body_ = &o.addComponent<lr::Rigidbody>();
    // Without gravity, a change in velocity during these tests comes from the brake routine.
    body_->useGravity = false;
    world_.tick(0.01);
  }
  lr::Rigidbody* body_ = nullptr;
};

// Each step adds 15 to the x velocity: -40 becomes -25 at once and -10 after 0.3 s. As -10 is not
// below -15, no further step follows. The y and z parts are left alone.
TEST_F(BrakeTest, BrakesMotionTowardsNegativeXEveryThreeTenthsOfASecond) {
  body_->setVelocity({-40, 2, 1});
  h_->Brake(&body_->gameObject());
  EXPECT_NEAR(body_->velocity().x, -25, 1e-3);
  EXPECT_NEAR(body_->velocity().y, 2, 1e-3);
  advance(0.31);
  EXPECT_NEAR(body_->velocity().x, -10, 1e-3);
  advance(1);
  EXPECT_NEAR(body_->velocity().x, -10, 1e-3) << "at -15 or more the routine ends";
  EXPECT_NEAR(body_->velocity().z, 1, 1e-3);
}

TEST_F(BrakeTest, PositiveMotionIsNotBrakedAndStopBrakesEndsTheRoutine) {
  body_->setVelocity({30, 0, 0});
  h_->Brake(&body_->gameObject());
  EXPECT_NEAR(body_->velocity().x, 30, 1e-3);

  body_->setVelocity({-100, 0, 0});
  h_->Brake(&body_->gameObject());
  EXPECT_NEAR(body_->velocity().x, -85, 1e-3);
  h_->StopBrakes();
  // Time for three more steps, which would have brought -85 up to -40 had the routine kept
  // running.
  advance(1);
  EXPECT_NEAR(body_->velocity().x, -85, 1e-3);
}

}  // namespace
}  // namespace gameplay_test
