// The boat, its hull visuals and the water: motion driven through the control record and the
// throttle lever frame by frame, shallow-water probes against real ground colliders, and the
// outcome volumes and the water met by real bodies in real triggers.

#include "gameplay/Ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gameplay/ShipBobble.h"
#include "gameplay/ShipController.h"
#include "gameplay/ShipTilt.h"
#include "gameplay/WaterCollide.h"
#include "platform/input/input.h"
#include "platform/kits/player_controls.h"
#include "platform/kits/water.h"
#include "platform/render/animator.h"
#include "platform/ui/controls.h"
#include "tests/gameplay/level_fixture.h"

namespace gameplay_test {
namespace {

// Steps a small world in frames of 0.01 s and compares the boat with figures worked out from its
// rates. The boat tests set input through hold, run frames with advance or world_.tick, then read
// speed, steering, pitch or blocked back. The outcome and water tests start a scene first and read
// the result from the completed tasks, the GameManager status and the controller's list of checks.
// The template tests load ShipPlayer and drive it through input axes instead. Input must be set
// before the tick that should see it. Loops written as frame counts depend on this step: 2000
// ticks are 20 s.
constexpr double kFrame = 0.01;

// Degrees in -180..180 of an Euler angle read back in 0..360.
float signedDegrees(float d) { return d > 180 ? d - 360 : d; }

// A bare boat with a lever and an engine sound but no PlayerControls, so the control record keeps
// what hold wrote until the next call. The world holds the objects; the pointers here are only for
// access.
class ShipTest : public LevelTest {
 protected:
  ShipTest() {
    lr::GameObject& boat = make("Boat");
    ship_ = &boat.addComponent<ShipController>();
    ship_->controlledByInput = true;
    lever_ = &make("Lever").addComponent<lr::Slider>();
    ship_->Throttle = lever_;
    engine_ = &make("Engine").addComponent<lr::AudioSource>();
    engine_->PlayOnAwake = false;
    ship_->BoatEngine = engine_;
  }

  // What the player holds: the lever and the stick (the record PlayerControls would fill).
  void hold(float lever, float stickForward, float stickRight) {
    // Every call rewrites all three inputs, so nothing lingers from the previous one: hold(1, 0,
    // 0) after hold(0, 0, 1) also centres the stick.
    lever_->setValue(lever);
    ship_->Controls.ShipThrottle = stickForward;
    ship_->Controls.ShipSteer = stickRight;
  }
  // A probe point under the hull, `ahead` units forward.
  void addProbe(float ahead) {
    lr::GameObject& p =
        make("Probe" + std::to_string(ship_->raycastPoints.size()), &ship_->gameObject());
    // The probe is a child of the boat, so this local offset travels and turns with it. The order
    // of the addProbe calls is the order of raycastPoints, which
    // TheFirstProbeThatHitsStopsTheProbing relies on.
    p.transform().setLocalPosition({0, -0.5f, ahead});
    ship_->raycastPoints.push_back(&p);
  }
  // The value jumps from 180 to -180, so a difference of two readings is only the turn made while
  // the boat does not cross that heading.
  float yaw() const { return signedDegrees(ship_->transform().eulerAngles().y); }

  ShipController* ship_ = nullptr;
  lr::Slider* lever_ = nullptr;
  lr::AudioSource* engine_ = nullptr;
};

struct SteadyCase {
  const char* name;
  float lever, stickForward, stickRight;
  float targetSpeed;  // where the throttle target settles
};
// GoogleTest finds this overload through the type's namespace and prints the case name in messages
// instead of the struct's raw bytes.
void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.name; }

class ShipSteadyState : public ShipTest, public ::testing::WithParamInterface<SteadyCase> {};

// The leak of the target (0.5 a second, plus the steering) against its build-up.
TEST_P(ShipSteadyState, TheThrottleTargetSettlesWhereBuildUpMeetsTheLeak) {
  const SteadyCase& c = GetParam();
  hold(c.lever, c.stickForward, c.stickRight);
  // Long enough to forget the start: at a leak of 0.5 a second, 30 s shrink the remaining gap by a
  // factor of e to the 15th.
  advance(30, kFrame);
  EXPECT_NEAR(ship_->targetSpeed(), c.targetSpeed, 0.02f);
  EXPECT_NEAR(ship_->speed(), c.targetSpeed, 0.03f) << "speed follows its target";
  EXPECT_GE(ship_->speed(), 0.0f);
  EXPECT_LE(ship_->speed(), 1.0f);
}

// Where no limit applies, the target settles at throttle divided by leak: a quarter lever gives
// 0.25 / 0.5 = 0.5 and full lever with full steering gives 1 / 1.5 = 0.67. Full lever straight
// would reach 1 / 0.5 = 2 but is held at 1, and a stick pulled back would go negative but is held
// at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShipSteadyState,
    ::testing::Values(SteadyCase{"FullLeverStraight", 1, 0, 0, 1.0f},
                      SteadyCase{"QuarterLeverStraight", 0.25f, 0, 0, 0.5f},
                      // Full steering keeps the target's leak at 1.5 a second: two thirds.
                      SteadyCase{"FullLeverFullRight", 1, 0, 1, 2.0f / 3},
                      SteadyCase{"StickForwardAlone", 0, 1, 0, 1.0f},
                      // No reverse: pulling back only empties the target.
                      SteadyCase{"StickBack", 0, -1, 0, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, ReleasingEverythingLetsTheBoatCoastSmoothlyToAStop) {
  hold(1, 0, 0);
  // From rest at full lever the target reaches its cap of 1 after about 1.4 s, which leaves the
  // speed time to catch up.
  advance(5, kFrame);
  const float cruising = ship_->speed();
  ASSERT_GT(cruising, 0.9f);
  hold(0, 0, 0);
  float last = cruising;
  bool smooth = true;
  for (int i = 0; i < 3000; ++i) {
    world_.tick(kFrame);
    // The result is gathered in one flag so that a jump gives a single failure rather than
    // thousands. Both directions count: speed may not rise, and may not drop by 0.02 or more in
    // one frame.
    smooth = smooth && ship_->speed() <= last && last - ship_->speed() < 0.02f;
    last = ship_->speed();
  }
  EXPECT_TRUE(smooth) << "speed falls a little every frame, never jumps";
  EXPECT_LT(ship_->speed(), 0.01f);
  EXPECT_LT(ship_->targetSpeed(), 0.01f);
}

// The on-screen throttle slider shows the throttle the boat is given, whoever gives it, and a
// drag still sets the lever the keys add to. Each step holds its input for a few frames, then
// reads the slider and the lever.
TEST_F(ShipTest, TheThrottleSliderFollowsWhateverDrivesTheThrottle) {
  // Here the keys and the gamepad reach the boat through this component, which fills the control
  // record, so the test does not use hold.
  auto& controls = ship_->gameObject().addComponent<lr::PlayerControls>();
  struct Step {
    const char* what;
    std::function<void()> act;
    float slider, lever;
  };
  lr::GamepadState pad;
  pad.connected = true;
  pad.rightTrigger = 0.6f;
  // The steps form one sequence and each starts from the state the last one left: the lever
  // dragged to 0.4 stays there through the W and S steps. The slider shows the sum held to 0..1,
  // so W on top gives 1.4, shown as 1, and S gives -0.6, shown as 0.
  const std::vector<Step> steps = {
      {"nothing held", [] {}, 0, 0},
      {"W held", [&] { input_.pressKey(lr::Key::W); }, 1, 0},
      {"W released", [&] { input_.releaseKey(lr::Key::W); }, 0, 0},
      {"the gamepad's right trigger", [&] { input_.setGamepad(pad); }, 0.6f, 0},
      {"trigger released", [&] { input_.setGamepad({}); }, 0, 0},
      {"the slider dragged", [&] { EXPECT_TRUE(lever_->slideTo(0.4f)); }, 0.4f, 0.4f},
      {"W on top of the lever", [&] { input_.pressKey(lr::Key::W); }, 1, 0.4f},
      {"W released again", [&] { input_.releaseKey(lr::Key::W); }, 0.4f, 0.4f},
      {"S held: astern takes the lever's throttle away", [&] { input_.pressKey(lr::Key::S); }, 0,
       0.4f},
      {"S released", [&] { input_.releaseKey(lr::Key::S); }, 0.4f, 0.4f},
      {"a driver writing the record (the bot's controls off)",
       [&] {
         // Controls go off first, because while enabled they would write the record again and
         // replace the 0.7. The lever is then emptied so that the slider shows the record's share
         // alone.
         controls.setEnabled(false);
         lever_->slideTo(0);
         ship_->Controls.ShipThrottle = 0.7f;
       },
       0.7f, 0},
  };
  for (const Step& step : steps) {
    step.act();
    for (int i = 0; i < 5; ++i) world_.tick(kFrame);
    // The slider's value and the boat's lever are checked apart: with W held on an empty lever the
    // slider reads 1 while the lever must stay 0, or the key's throttle would remain after its
    // release.
    EXPECT_NEAR(lever_->value(), step.slider, 1e-5) << step.what;
    EXPECT_NEAR(ship_->lever(), step.lever, 1e-5) << step.what;
  }
}

TEST_F(ShipTest, LeverAndStickAddUpToAThrottleInputOfTwo) {
  hold(1, 1, 0);
  world_.tick(kFrame);
  EXPECT_FLOAT_EQ(ship_->input().y, 2);
  const float both = ship_->targetSpeed();
  // One frame from rest gives 0.01 * 2 = 0.02 exactly. The match is exact because the leak takes a
  // share of the old target, which is still zero.
  EXPECT_FLOAT_EQ(both, static_cast<float>(kFrame) * 2) << "the target grows twice as fast";
}

TEST_F(ShipTest, SteeringAtRestBuildsUpAtATenthOfTheRateOfFullSpeed) {
  hold(0, 0, 1);
  world_.tick(kFrame);
  const float atRest = ship_->targetSteering();
  EXPECT_NEAR(atRest, 6 * kFrame * 0.1, 1e-6);

  // At full speed the same input builds up ten times as fast.
  hold(1, 0, 0);
  // The stick is centred for these 30 s, so the steering left from the first half fades away
  // before the second measurement.
  advance(30, kFrame);
  ASSERT_GT(ship_->speed(), 0.99f);
  const float before = ship_->targetSteering();
  hold(1, 0, 1);
  world_.tick(kFrame);
  // The steering target loses 3 a second, a factor of 0.97 per frame. Taking that out leaves the
  // build-up alone: 6 * 0.01 = 0.06 at full speed against 0.006 at rest. The 1 % tolerance matches
  // the speed of at least 0.99 asserted above.
  const float decayed = before * (1 - 3 * static_cast<float>(kFrame));
  EXPECT_NEAR(ship_->targetSteering() - decayed, 6 * kFrame * 1.0, 6 * kFrame * 0.01);
}

TEST_F(ShipTest, TheBoatTurnsThenMovesAlongItsNewHeading) {
  hold(1, 0, 1);
  advance(3, kFrame);
  ASSERT_GT(ship_->steering(), 0.5f);
  const lr::Vec3 before = ship_->transform().position();
  const float yawBefore = yaw();
  world_.tick(kFrame);
  const float turned = yaw() - yawBefore;
  // The steering is read after the tick, so this holds only if the turn uses the value updated in
  // the same frame.
  EXPECT_NEAR(turned, kFrame * ship_->steering() * ship_->maxTurningSpeed, 1e-3);
  const lr::Vec3 step = ship_->transform().position() - before;
  EXPECT_NEAR(step.length(), kFrame * ship_->speed() * ship_->maxMovementSpeed, 1e-4);
  // Turning after moving would leave the step along the old heading, off by this frame's turn.
  EXPECT_LT(lr::angle(step, ship_->transform().forward()), 0.05f) << "moved along the new heading";
  EXPECT_NEAR(ship_->transform().position().y, 0, 1e-5) << "no gravity, no forces: it stays afloat";
}

TEST_F(ShipTest, EnginePitchFollowsSpeedBetweenHalfAndDouble) {
  world_.tick(kFrame);
  EXPECT_FLOAT_EQ(engine_->Pitch, 0.5f) << "idling";
  hold(1, 0, 0);
  advance(0.2, kFrame);
  // Pitch is twice the speed with a floor of 0.5, so the floor holds up to a speed of 0.25, and a
  // speed of 0.8 gives 1.6.
  EXPECT_NEAR(engine_->Pitch, std::max(0.5f, 2 * ship_->speed()), 0.05f);
  advance(30, kFrame);
  EXPECT_NEAR(engine_->Pitch, 2.0f, 0.02f);
}

TEST_F(ShipTest, AShoalUnderAProbeBrakesAtFullThrottleAndOpenWaterFreesIt) {
  lr::GameObject& water = make("Water");
  water.addComponent<lr::WaterSurface>();
  water.addComponent<WaterCollide>();
  box("Seabed", {0, -6, 0}, {500, 1, 500});  // deep under the probes' reach
  addProbe(3);
  hold(1, 0, 0);
  advance(5, kFrame);
  const float cruising = ship_->speed();
  ASSERT_GT(cruising, 0.9f) << "deep water does not block";

  lr::GameObject& shoal =
      box("Sandbank", ship_->transform().position() + lr::Vec3{0, -1, 3}, {40, 1, 40});
  advance(0.02, kFrame);  // the shoal joins the next physics step
  ASSERT_TRUE(ship_->blocked());
  EXPECT_TRUE(log_.contains("Sandbank")) << "the probe names what it hit";
  const float atBlock = ship_->speed();
  world_.tick(kFrame);
  EXPECT_FLOAT_EQ(ship_->targetSpeed(), 0);
  // At rate 8 a frame keeps 1 - 0.08 = 0.92 of the speed, so the 100 frames that follow leave
  // about 0.0002 of it.
  EXPECT_NEAR(ship_->speed(), atBlock * (1 - 8 * kFrame), 1e-4) << "braking at rate 8";
  advance(1, kFrame);
  EXPECT_LT(ship_->speed(), 0.001f) << "stopped although the lever is full";

  world_.destroy(shoal);
  advance(1, kFrame);
  EXPECT_FALSE(ship_->blocked());
  EXPECT_GT(ship_->speed(), 0.3f) << "the throttle works again";
}

// Both rocks lie under a probe, so the missing log line for the stern shows that the search ended
// at the first hit and not that there was nothing to find.
TEST_F(ShipTest, TheFirstProbeThatHitsStopsTheProbing) {
  addProbe(2);
  addProbe(-2);
  box("BowRock", {0, -1, 2}, {1, 1, 1});
  box("SternRock", {0, -1, -2}, {1, 1, 1});
  advance(0.05, kFrame);
  EXPECT_TRUE(ship_->blocked());
  EXPECT_TRUE(log_.contains("BowRock"));
  EXPECT_FALSE(log_.contains("SternRock"));
}

TEST_F(ShipTest, GroundOutsideTheMaskOrTheProbesReachDoesNotBlock) {
  addProbe(0);
  // Directly under the probe and as high as the rocks that block in the test above; only its
  // layer, 5, sets it apart.
  box("Buoy", {0, -1, 0}, {1, 1, 1}, 5);
  // Its top is at -11, which is 10.5 units below the probe at -0.5.
  box("DeepRock", {0, -11.5f, 0}, {1, 1, 1});
  hold(1, 0, 0);
  advance(1, kFrame);
  EXPECT_FALSE(ship_->blocked());
  EXPECT_GT(ship_->speed(), 0.5f);
}

TEST_F(ShipTest, HandleButtonsFireTheAnimatorsTriggers) {
  auto& animator = make("Handle").addComponent<lr::Animator>();
  ship_->handle = &animator;
  ship_->Left();
  ship_->Right();
  ship_->ObjectRessetter();
  EXPECT_EQ(animator.triggerHistory(), (std::vector<std::string>{"Left", "Right", "Idle"}));
}

// The search starts at the object itself and climbs its parents: Mast, Hull, Boat. An object
// without a boat above it and a null pointer both give null.
TEST_F(ShipTest, FindWalksUpFromAPartToItsBoat) {
  lr::GameObject& hull = make("Hull", &ship_->gameObject());
  lr::GameObject& mast = make("Mast", &hull);
  EXPECT_EQ(ShipController::Find(&mast), ship_);
  EXPECT_EQ(ShipController::Find(&ship_->gameObject()), ship_);
  EXPECT_EQ(ShipController::Find(&make("Pier")), nullptr);
  EXPECT_EQ(ShipController::Find(nullptr), nullptr);
}

// ---- hull visuals ----

struct BobCase {
  const char* name;
  bool withController;
  float lever;
  float factor;  // 1 at rest (or without a controller), 2 at full speed
};
void PrintTo(const BobCase& c, std::ostream* os) { *os << c.name; }

class ShipBob : public ShipTest, public ::testing::WithParamInterface<BobCase> {};

TEST_P(ShipBob, TheHullBobsDeeperAndFasterWithSpeed) {
  const BobCase& c = GetParam();
  auto& bob = make("HullModel", &ship_->gameObject()).addComponent<ShipBobble>();
  // Without a controller the factor must stay 1 even though the boat itself runs at full lever in
  // that case.
  if (c.withController) bob.control = ship_;
  hold(c.lever, 0, 0);
  advance(30, kFrame);  // up to speed
  EXPECT_NEAR(bob.factor(), c.factor, 0.01f);
  float maxPitch = 0, maxRoll = 0;
  int rollSignChanges = 0;
  float lastRoll = 0;
  for (int i = 0; i < 2000; ++i) {  // 20 s
    world_.tick(kFrame);
    // Local angles leave out the boat's own heading and show only the motion of the hull model.
    const lr::Vec3 e = bob.transform().localEulerAngles();
    const float roll = signedDegrees(e.z);
    maxPitch = std::max(maxPitch, std::fabs(signedDegrees(e.x)));
    maxRoll = std::max(maxRoll, std::fabs(roll));
    // The first frame has no earlier roll to compare with, so it is not counted as a crossing.
    if (i > 0 && (roll > 0) != (lastRoll > 0)) ++rollSignChanges;
    lastRoll = roll;
  }
  // Both amplitudes scale with the factor: pitch peaks at 0.75 degrees and roll at 1.5 at rest,
  // 1.5 and 3 at full speed. The tolerance scales along with them.
  EXPECT_NEAR(maxPitch, 0.75f * c.factor, 0.02f * c.factor);
  EXPECT_NEAR(maxRoll, 1.5f * c.factor, 0.02f * c.factor);
  // Roll runs at 1.2265 rad/s times the factor: about 7.8 crossings of zero in 20 s at 1.
  EXPECT_NEAR(rollSignChanges, 20 * 1.2265 * c.factor / M_PI, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShipBob,
                         ::testing::Values(BobCase{"NoController", false, 1, 1},
                                           BobCase{"AtRest", true, 0, 1},
                                           BobCase{"FullSpeed", true, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turn to port gives negative steering and therefore a negative roll; the other two axes must
// stay level.
TEST_F(ShipTest, TheHullLeansIntoTheTurnByItsSteering) {
  auto& tilt = make("Deck", &ship_->gameObject()).addComponent<ShipTilt>();
  tilt.control = ship_;
  hold(1, 0, -1);
  advance(2, kFrame);
  ASSERT_LT(ship_->steering(), -0.5f);
  const lr::Vec3 e = tilt.transform().localEulerAngles();
  EXPECT_NEAR(signedDegrees(e.z), ship_->steering() * tilt.degrees, 1e-3);
  EXPECT_NEAR(signedDegrees(e.x), 0, 1e-3);
  EXPECT_NEAR(signedDegrees(e.y), 0, 1e-3);
}

// ---- outcomes: real bodies entering real trigger volumes ----

struct OutcomeCase {
  const char* name;
  const char* tag;
  bool plane;
  int completions;   // tasks completed
  int lossReason;    // -1: not lost
  double hideAfter;  // seconds until the object is hidden; 0: it stays
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class ShipOutcome : public ShipTest, public ::testing::WithParamInterface<OutcomeCase> {};

// The body starts at the origin and moves forward into the volume, whose near face is at z = 11.
// With a hull reaching 2 units ahead, contact begins near z = 9, for the plane after a little over
// a second.
TEST_P(ShipOutcome, TaggedVolumesDecideTheRun) {
  const OutcomeCase& c = GetParam();
  startScene(3, 5);
  lr::GameObject& boat = ship_->gameObject();
  auto& hull = boat.addComponent<lr::BoxCollider>();
  hull.size = {2, 1, 4};
  auto& rb = boat.addComponent<lr::Rigidbody>();
  rb.useGravity = false;
  rb.isKinematic = !c.plane;  // the boat is kinematic; the plane is a flying body
  boat.addComponent<Ship>().plane = c.plane;
  volume("Goal", c.tag, {0, 0, 12}, {10, 4, 2});
  hold(1, 0, 0);
  if (c.plane) {
    // The controller moves the boat by itself, so it is switched off for the plane, which flies on
    // its body's velocity alone.
    ship_->setEnabled(false);
    rb.setVelocity({0, 0, 8});
  }
  const int before = completions();
  double entered = -1;
  // The loop ends in the frame where the outcome shows, so the waits below count from that moment.
  // After 6 s without one, entered stays -1.
  for (int i = 0; i < 600 && entered < 0; ++i) {
    world_.tick(kFrame);
    if (completions() != before || GameManager::Instance().GameStatus == GameManager::kLoose)
      entered = world_.time().time;
  }
  if (c.completions == 0 && c.lossReason < 0) {
    EXPECT_LT(entered, 0) << "the volume means nothing here";
    EXPECT_TRUE(boat.activeSelf());
    return;
  }
  ASSERT_GE(entered, 0) << "reached the volume";
  EXPECT_EQ(completions() - before, c.completions);
  // Reason 0 is a real loss reason, hence the comparison with 0 and the -1 for no loss.
  if (c.lossReason >= 0) {
    EXPECT_TRUE(lostWith(c.lossReason));
  }
  // The boat is kinematic from the start, so this check carries weight for the plane.
  if (std::string(c.tag) == Ship::kStopTag) {
    EXPECT_TRUE(rb.isKinematic) << "no longer moved by physics";
  }
  // Brackets the delay by 0.1 s on each side: with hideAfter at 2 the object must still be active
  // at 1.9 s and hidden by 2.1 s.
  advance(c.hideAfter - 0.1, kFrame);
  EXPECT_TRUE(boat.activeSelf());
  advance(0.2, kFrame);
  EXPECT_FALSE(boat.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShipOutcome,
    ::testing::Values(OutcomeCase{"BoatAtStop", Ship::kStopTag, false, 1, -1, 2},
                      OutcomeCase{"PlaneAtStop", Ship::kStopTag, true, 1, -1, 2},
                      OutcomeCase{"PlaneAtFinish", Ship::kFinishTag, true, 0, 0, 1},
                      OutcomeCase{"BoatAtFinish", Ship::kFinishTag, false, 0, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the water ----

struct WaterCase {
  const char* name;
  const char* tag;
  int layer;
  bool loses;
};
void PrintTo(const WaterCase& c, std::ostream* os) { *os << c.name; }

// Needs no boat, so it builds on LevelTest directly. Either the Player tag or layer 10 makes a
// falling body lose the level.
class WaterFall : public LevelTest, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterFall, WhatFallsInDecidesTheLoss) {
  const WaterCase& c = GetParam();
  startScene(0, 4);
  lr::GameObject& water = make("Water");
  water.addComponent<lr::WaterSurface>();
  water.addComponent<WaterCollide>();
  lr::Rigidbody& car = body("Car", {0, 3, 0}, {1.8f, 1, 4}, true);
  car.gameObject().setTag(c.tag);
  car.gameObject().setLayer(c.layer);
  advance(2);
  // Without this the crate case would also pass if the body never came down.
  ASSERT_LT(car.transform().position().y, 1.5f) << "it reached the water";
  EXPECT_EQ(lostWith(1), c.loses);
  // lostWith(1) is also false after a loss for another reason, so the status is checked as well.
  if (!c.loses) {
    EXPECT_NE(GameManager::Instance().GameStatus, GameManager::kLoose);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaterFall,
                         ::testing::Values(WaterCase{"PlayerCar", "Player", 0, true},
                                           WaterCase{"PlaneOnLayerTen", "Untagged", 10, true},
                                           WaterCase{"Crate", "Untagged", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The collider that touches the water belongs to the untagged Shell, so the loss depends on
// getting from it to the tagged parent that holds the body.
TEST_F(LevelTest, APlayerBodyWhoseColliderSitsOnAChildStillLosesInTheWater) {
  startScene(0, 4);
  lr::GameObject& water = make("Water");
  water.addComponent<lr::WaterSurface>();
  water.addComponent<WaterCollide>();
  lr::GameObject& car = make("PlayerCar");
  car.setTag("Player");
  car.transform().setPosition({0, 3, 0});
  car.addComponent<lr::Rigidbody>();
  make("Shell", &car).addComponent<lr::BoxCollider>().size = {1.8f, 1, 4};
  advance(2);
  EXPECT_TRUE(lostWith(1));
  // A second touch is only a warning in GameManager.
  car.transform().setPosition({0, 3, 0});
  // The car falls in a second time, and the controller must still have heard of one loss only.
  advance(2);
  EXPECT_EQ(controller_->checks.size(), 1u);
}

TEST_F(LevelTest, TheShipTemplateSailsOnTheStickToItsStopVolume) {
  startScene(3, 5);
  make("Water").addComponent<lr::WaterSurface>();
  box("Seabed", {0, -8, 0}, {400, 1, 400});
  lr::GameObject* ship = instantiate("ShipPlayer");
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->child(1)->name(), "MapPoint") << "child 1 is what the minimap follows";
  // The volume spans x from -10 to 10, so the slight turn must carry the ship sideways by more
  // than 1 unit yet not past the entrance.
  volume("Harbour", Ship::kStopTag, {0, 0, 40}, {20, 6, 2});
  input_.setAxisOverride("Vertical", 1);
  input_.setAxisOverride("Horizontal", 0.03f);  // a slight turn to starboard
  double arrived = -1;
  // Up to 30 s of sailing; arrived stays -1 if the task is never completed, which the assertion
  // after the loop catches.
  for (int i = 0; i < 3000 && arrived < 0; ++i) {
    world_.tick(kFrame);
    if (completions() == 1) arrived = world_.time().time;
  }
  ASSERT_GT(arrived, 0) << "the ship reached the harbour";
  EXPECT_GT(ship->transform().position().x, 1) << "and it was steered on the way";
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "Ship")) << "the template is complete";
  // Just past the 2 s that a boat stays visible after reaching its stop.
  advance(2.1, kFrame);
  EXPECT_FALSE(ship->activeSelf());
}

// The template as placed, with no layer or mask of the placement's: its probes see the
// ground's layer and the harbour banks' layer (9), and never its own hull.
class ShipTemplateAground : public LevelTest, public ::testing::WithParamInterface<int> {};

// The stick is held forward throughout, so a stop can come only from the probes. The beach begins
// at z = 40, and the check at 2 s catches a probe that hits the ship's own hull, which would block
// it from the start.
TEST_P(ShipTemplateAground, RunsAgroundOnAShoreOfTheLayer) {
  startScene(3, 5);
  make("Water").addComponent<lr::WaterSurface>();
  box("Seabed", {0, -8, 0}, {400, 1, 400});
  // The top half a unit under the waterline.
  box("Beach", {0, -0.3f, 60}, {100, 1, 40}, GetParam());
  lr::GameObject* ship = instantiate("ShipPlayer");
  ASSERT_NE(ship, nullptr);
  const auto* controller = ship->getComponent<ShipController>();
  input_.setAxisOverride("Vertical", 1);
  advance(2, kFrame);
  EXPECT_FALSE(controller->blocked()) << "open water ahead: nothing but its own hull to see";
  EXPECT_GT(controller->speed(), 0.5f);
  advance(18, kFrame);
  EXPECT_TRUE(controller->blocked());
  // The stick is still fully forward here, so the block must keep overriding the throttle and not
  // just brake once.
  EXPECT_LT(controller->speed(), 0.01f);
  EXPECT_LT(ship->transform().position().z, 40 + 0.5f) << "it stopped at the shore, bow first";
  EXPECT_TRUE(log_.contains("Beach"));
}

// Layer 0 is the ground and layer 9 the banks; the suffix keeps the two test names distinct.
INSTANTIATE_TEST_SUITE_P(GroundAndBanks, ShipTemplateAground, ::testing::Values(0, 9),
                         [](const auto& info) { return "layer" + std::to_string(info.param); });

}  // namespace
}  // namespace gameplay_test
