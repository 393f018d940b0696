// The plane: it leaves the runway only above the speed its wing can carry it at, and within
// the runway when flown from the keys; the held stick is a gentle climb; it holds level
// flight with the stick released, banks as far as the roll keys ask and levels when they are
// let go, stalls when slowed with the stick held back and recovers,
// lands softly and brakes to a stop, and reports a crash on a hard impact, once.

#include "platform/kits/plane_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drive_fixture.h"
#include "platform/input/input.h"
#include "platform/kits/player_controls.h"

namespace lr::test {
namespace {

class PlaneTest : public DriveTest {
 protected:
  void SetUp() override { ground(3000); }

  // A 1000 kg plane: fuselage and wing above its centre of mass, standing on its gear.
  PlaneController& plane(Vec3 position, Vec3 velocity = {}) {
    GameObject& o = world.createObject("Plane");
    o.transform().setPosition(position + Vec3{0, 0.5f, 0});
    auto& fuselage = o.addComponent<BoxCollider>();
    fuselage.size = {1.2f, 0.9f, 7};
    fuselage.center = {0, 0.75f, 0};
    auto& wing = o.addComponent<BoxCollider>();
    wing.size = {10, 0.15f, 1.6f};
    wing.center = {0, 1.0f, 0.2f};
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = 1000;
    rb.setVelocity(velocity);
    return o.addComponent<PlaneController>();
  }
  float altitude(const PlaneController& p) const { return p.transform().position().y; }
  // Degrees of the flight path above the horizon.
  static float climbAngle(const PlaneController& p) {
    const Vec3 v = p.body()->velocity();
    return std::asin(std::clamp(v.y / std::max(v.length(), 1e-3f), -1.0f, 1.0f)) * 57.29578f;
  }

  // Degrees of bank, right wing down positive.
  static float bank(const PlaneController& p) {
    return -std::asin(std::clamp(p.transform().right().y, -1.0f, 1.0f)) * 57.29578f;
  }

  Input input{world};
};

TEST_F(PlaneTest, TakesOffOnlyAboveTheSpeedItsWingCarriesIt) {
  PlaneController& p = plane({0, 0, 0});
  steps(50);
  ASSERT_EQ(p.wheelsOnGround(), 3);
  p.Controls.PlaneThrottle = 1;
  p.Controls.Pitch = 1;  // stick held back from the start
  // The speed of its last touch of the runway before it climbs through 5 m.
  float liftOff = -1;
  for (int i = 0; i < 3000 && altitude(p) < 5; ++i) {
    steps(1);
    if (p.wheelsOnGround() > 0) liftOff = p.airspeed();
    // On the runway the stick cannot lift the nose far: the controls have little authority
    // before the wing can fly.
    if (p.wheelsOnGround() > 0) {
      EXPECT_LT(p.transform().forward().y, 0.25f) << i;
    }
  }
  ASSERT_GE(altitude(p), 5) << "still on the runway at " << p.airspeed() << " m/s";
  // Thrust tilted up with the nose carries a little of the weight, so a touch below the stall
  // speed is the earliest it can leave.
  EXPECT_GE(liftOff, p.stallSpeed() * 0.9f);
  EXPECT_LT(liftOff, p.stallSpeed() * 1.6f);
  // And it climbs away, the stick still held back, at a gentle angle.
  steps(150);
  float steepest = 0;
  for (int i = 0; i < 350; ++i) {
    steps(1);
    steepest = std::max(steepest, climbAngle(p));
  }
  EXPECT_GT(altitude(p), 30);
  EXPECT_GT(climbAngle(p), 5);
  EXPECT_LT(steepest, 15);
  EXPECT_FALSE(p.crashed());
  EXPECT_GT(p.transform().up().y, 0.9f);
}

// As a keyboard player takes off in the game: at the start of a 200 m runway with the lever
// at 0, Shift and S held. The nose comes up and the plane is off with room to spare, at a
// speed a little above its stall; held on, S is a steady climb of about ten degrees; let go,
// the plane levels out.
TEST_F(PlaneTest, TakesOffWithinTheRunwayAndClimbsGentlyOnTheKeys) {
  constexpr float kRunway = 190;  // ahead of where the plane stands
  PlaneController& p = plane({0, 0, 0});
  auto& controls = p.gameObject().addComponent<PlayerControls>();
  controls.PlaneThrottleStart = 0;
  steps(50);
  input.pressKey(Key::LeftShift);
  input.pressKey(Key::S);
  float liftOffAt = -1, liftOffSpeed = 0;
  for (int i = 0; i < 3000 && altitude(p) < 5; ++i) {
    steps(1);
    if (p.wheelsOnGround() > 0) {
      liftOffAt = p.transform().position().z;
      liftOffSpeed = p.airspeed();
    }
  }
  ASSERT_GE(altitude(p), 5) << "still on the runway at " << p.airspeed() << " m/s";
  std::printf("take-off: %.0f m, %.1f m/s (stall %.1f m/s)\n", liftOffAt, liftOffSpeed,
              p.stallSpeed());
  EXPECT_LT(liftOffAt, kRunway * 0.85f);
  EXPECT_GT(liftOffSpeed, p.stallSpeed() * 1.05f);
  EXPECT_LT(liftOffSpeed, p.stallSpeed() * 1.4f);
  steps(150);
  float lowest = 90, highest = -90;
  for (int i = 0; i < 400; ++i) {
    steps(1);
    lowest = std::min(lowest, climbAngle(p));
    highest = std::max(highest, climbAngle(p));
  }
  std::printf("climb on S: %.1f..%.1f degrees\n", lowest, highest);
  EXPECT_GT(lowest, 7);
  EXPECT_LT(highest, 14);
  EXPECT_FALSE(p.stalled());
  input.releaseKey(Key::S);
  steps(300);
  EXPECT_LT(std::fabs(climbAngle(p)), 2);
  EXPECT_GT(p.transform().up().y, 0.95f);
}

TEST_F(PlaneTest, HoldsLevelFlightWithTheStickReleased) {
  PlaneController& p = plane({0, 300, 0}, {0, 0, 50});
  p.Controls.PlaneThrottle = 0.3f;
  steps(250);  // settles on its trim
  const float start = altitude(p);
  float lowest = start, highest = start;
  for (int i = 0; i < 1500; ++i) {
    steps(1);
    lowest = std::min(lowest, altitude(p));
    highest = std::max(highest, altitude(p));
  }
  EXPECT_LT(highest - lowest, 15) << lowest << ".." << highest;
  EXPECT_LT(std::fabs(p.body()->velocity().y), 1.0f);
  EXPECT_GT(p.transform().up().y, 0.98f);
  EXPECT_FALSE(p.stalled());
  EXPECT_GT(p.airspeed(), p.stallSpeed());
  // It flew straight on.
  EXPECT_LT(std::fabs(p.transform().position().x), 20);
}

// The roll keys ask for a bank: a short tap of D is a small right bank that rolls back to
// level once the key is let go, and stays there (no swing over to the other side); D held
// keeps a steady bank of about 40 degrees.
TEST_F(PlaneTest, RollKeysAskForABankAndReleasedTheWingsLevel) {
  struct Case {
    float held;     // s of D
    float minBank;  // degrees: the bank D held this long reaches at least
    float holdLow;  // degrees: while still held, the last second's bank stays within
    float holdHigh;
  };
  float x = 0;
  for (const Case& c : {Case{0.5f, 5, -90, 90}, Case{8, 35, 35, 45}}) {
    PlaneController& p = plane({x, 300, 0}, {0, 0, 50});
    x += 500;
    auto& controls = p.gameObject().addComponent<PlayerControls>();
    controls.PlaneThrottleStart = 0.45f;
    steps(250);  // settles on its trim
    input.pressKey(Key::D);
    float most = 0;
    const int heldSteps = static_cast<int>(c.held / kStep);
    for (int i = 0; i < heldSteps; ++i) {
      steps(1);
      most = std::max(most, bank(p));
      if (i >= heldSteps - 50) {
        EXPECT_GE(bank(p), c.holdLow) << c.held << " s, step " << i;
        EXPECT_LE(bank(p), c.holdHigh) << c.held << " s, step " << i;
      }
    }
    EXPECT_GT(most, c.minBank) << c.held << " s";
    EXPECT_FALSE(p.stalled());
    input.releaseKey(Key::D);
    // Within 4 s the wings are level and stay so.
    const float levelled = stepUntil(4, [&] { return std::fabs(bank(p)) < 3; });
    std::printf("D %.1f s: bank up to %.1f, then %.1f, level within 3 degrees %.2f s after\n",
                c.held, most, bank(p), levelled);
    EXPECT_GT(levelled, 0) << c.held << " s: still " << bank(p) << " degrees";
    for (int i = 0; i < 100; ++i) {
      steps(1);
      ASSERT_LT(std::fabs(bank(p)), 3) << c.held << " s, " << i << " steps after levelling";
    }
    world.destroy(p.gameObject());
    steps(1);
  }
}

// Power off with the stick released: holding level, the plane slows and raises its nose
// until the wing stalls near its stall speed; then the wing no longer carries it and it sinks.
TEST_F(PlaneTest, StallsWhenSlowedAndRecoversWithSpeed) {
  PlaneController& p = plane({0, 600, 0}, {0, 0, 45});
  p.Controls.PlaneThrottle = 0;
  const float t = stepUntil(60, [&] { return p.stalled(); });
  ASSERT_GT(t, 0) << "never stalled; angle of attack " << p.angleOfAttack() << " at "
                  << p.airspeed() << " m/s";
  EXPECT_LT(p.airspeed(), p.stallSpeed() * 1.2f);
  EXPECT_GT(p.airspeed(), p.stallSpeed() * 0.7f);
  EXPECT_GT(stepUntil(5, [&] { return p.body()->velocity().y < -3; }), 0);
  // Stick forward and power: flying again within a few seconds, well above the ground.
  p.Controls.Pitch = -0.3f;
  p.Controls.PlaneThrottle = 1;
  EXPECT_GT(stepUntil(10, [&] { return !p.stalled() && p.airspeed() > p.stallSpeed(); }), 0);
  EXPECT_GT(altitude(p), 300);
}

TEST_F(PlaneTest, LandsSoftlyAndBrakesToAStop) {
  PlaneController& p = plane({0, 4, 0}, {0, 0, 34});
  p.Controls.PlaneThrottle = 0.1f;
  ASSERT_GT(stepUntil(40, [&] { return p.wheelsOnGround() == 3; }), 0);
  EXPECT_FALSE(p.crashed());
  p.Controls.PlaneThrottle = 0;
  p.Controls.Brake = 1;
  const float from = p.transform().position().z;
  ASSERT_GT(stepUntil(40, [&] { return p.speed() < 0.3f; }), 0);
  EXPECT_LT(p.transform().position().z - from, 400);
  EXPECT_EQ(p.wheelsOnGround(), 3);
  EXPECT_GT(p.transform().up().y, 0.99f);
  EXPECT_FALSE(p.crashed());
}

TEST_F(PlaneTest, AHardImpactIsOneCrash) {
  PlaneController& p = plane({0, 20, 0}, {0, -25, 20});
  int crashes = 0;
  p.onCrash = [&] { ++crashes; };
  steps(200);
  EXPECT_TRUE(p.crashed());
  EXPECT_EQ(crashes, 1);
}

}  // namespace
}  // namespace lr::test
