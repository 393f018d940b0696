// The wheeled controller: it settles on its springs, reaches its top speed in the time its
// tuning promises and no faster, stops within the distance its brakes allow, slows when the
// throttle is let go, stands a moment before the held brake reverses it, turns
// tighter with more handling, and rights itself from its roof.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drive_fixture.h"

namespace lr::test {
namespace {

constexpr float kKmh = 1 / 3.6f;

class VehicleControllerTest : public DriveTest {
 protected:
  void SetUp() override { ground(); }
  // Lets a new car settle on its wheels, then holds the throttle until it reaches `kmh`
  // (false if it does not within 20 s).
  bool reachTownSpeed(VehicleController& v, float kmh) {
    steps(50);
    v.Controls.Throttle = 1;
    return stepUntil(20, [&] { return v.forwardSpeed() >= kmh * kKmh; }) > 0;
  }
};

TEST_F(VehicleControllerTest, SettlesLevelOnFourWheels) {
  VehicleController& v = car("Car", {0, 0, 0});
  steps(100);
  EXPECT_EQ(v.groundedWheels(), 4);
  EXPECT_LT(v.speed(), 0.05f);
  EXPECT_GT(v.transform().up().y, 0.999f);
  for (int i = 0; i < 4; ++i) {
    // The springs carry the weight part-way into their travel, all four alike.
    EXPECT_GT(v.compression(i), 0.05f) << i;
    EXPECT_LT(v.compression(i), 0.6f) << i;
    EXPECT_NEAR(v.compression(i), v.compression(0), 0.02f) << i;
  }
}

// Full throttle from rest: 90 % of the top speed within the time the engine force allows
// (m·v / F, with half as much again for the fade near the top, drag and rolling), and never
// more than the top speed.
TEST_F(VehicleControllerTest, ReachesTopSpeedWithinItsTuningsTime) {
  struct Case {
    float topSpeed;  // km/h
    float torque;    // N·m
  };
  float x = 0;
  for (const Case& c : {Case{80, 1600}, Case{120, 1600}, Case{160, 3000}}) {
    VehicleController& v = car("Car", {x, 0, 0}, Quat::identity(), [&](VehicleController& t) {
      t.TopSpeed = c.topSpeed;
      t.EngineTorque = c.torque;
    });
    x += 10;
    steps(50);
    const float top = c.topSpeed * kKmh;
    const float force = c.torque / v.WheelRadius;
    const float promised = 1.5f * 1200 * top / force;
    v.Controls.Throttle = 1;
    float fastest = 0;
    const float took = stepUntil(promised, [&] {
      fastest = std::max(fastest, v.forwardSpeed());
      return v.forwardSpeed() >= 0.9f * top;
    });
    EXPECT_GT(took, 0) << c.topSpeed << " km/h: " << v.forwardSpeed() / kKmh << " km/h after "
                       << promised << " s";
    // Far more time at full throttle does not go past the top speed.
    for (int i = 0; i < 500; ++i) {
      steps(1);
      fastest = std::max(fastest, v.forwardSpeed());
    }
    EXPECT_LE(fastest, top * 1.01f) << c.topSpeed;
    EXPECT_GE(fastest, top * 0.95f) << c.topSpeed;
    EXPECT_GT(v.transform().up().y, 0.99f);
    world.destroy(v.gameObject());
    steps(1);
  }
}

// From 72 km/h, full brakes: the distance is that of a deceleration limited by the brake force
// or the tyres' grip, whichever is smaller; the car stops straight and stays stopped.
TEST_F(VehicleControllerTest, StopsUnderBrakesWithinTheDistanceTheBrakesAllow) {
  struct Case {
    float brakeTorque;
    float grip;
  };
  float x = 0;
  for (const Case& c : {Case{2000, 1.2f}, Case{4000, 1.2f}, Case{8000, 0.8f}}) {
    VehicleController& v = car("Car", {x, 0, 0}, Quat::identity(), [&](VehicleController& t) {
      t.BrakeTorque = c.brakeTorque;
      t.Grip = c.grip;
      t.TopSpeed = 150;
      t.EngineTorque = 3000;
    });
    x += 10;
    steps(50);
    v.Controls.Throttle = 1;
    ASSERT_GT(stepUntil(20, [&] { return v.forwardSpeed() >= 20; }), 0);
    const float v0 = v.forwardSpeed();
    const Vec3 from = v.transform().position();
    v.Controls.Throttle = 0;
    v.Controls.Brake = 1;
    ASSERT_GT(stepUntil(20, [&] { return v.forwardSpeed() < 0.05f; }), 0);
    const float distance = (v.transform().position() - from).length();
    const float decel = std::min(c.brakeTorque / v.WheelRadius / 1200, c.grip * 9.81f);
    const float expected = v0 * v0 / (2 * decel);
    EXPECT_LT(distance, expected * 1.15f) << c.brakeTorque << " " << c.grip;
    EXPECT_GT(distance, expected * 0.6f) << c.brakeTorque << " " << c.grip;
    EXPECT_LT(std::fabs(v.transform().position().x - from.x), 0.3f);
    // Released, the car stays where it stopped.
    v.Controls.Brake = 0;
    const Vec3 stopped = v.transform().position();
    steps(100);
    EXPECT_LT((v.transform().position() - stopped).length(), 0.05f);
    world.destroy(v.gameObject());
    steps(1);
  }
}

// The default car at town speeds. Released, the throttle lets the engine hold the car back by
// a few m/s², well short of the brakes. Full brakes stop it within a short distance, and it
// stands still a moment before the held brake turns into reverse.
struct TownSpeed {
  float kmh;
  float maxStop;  // m, full brakes
};
constexpr TownSpeed kTownSpeeds[] = {{30, 8}, {50, 18}, {70, 32}};

TEST_F(VehicleControllerTest, ReleasedThrottleSlowsTheCarByAFewMetresPerSecondSquared) {
  float x = 0;
  for (const TownSpeed& c : kTownSpeeds) {
    VehicleController& v = car("Car", {x, 0, 0});
    x += 10;
    ASSERT_TRUE(reachTownSpeed(v, c.kmh)) << c.kmh;
    v.Controls.Throttle = 0;
    const float v0 = v.forwardSpeed();
    steps(50);  // 1 s
    const float decel = v0 - v.forwardSpeed();
    std::printf("coast from %.0f km/h: %.2f m/s² over 1 s\n", c.kmh, decel);
    EXPECT_GT(decel, 1.5f) << c.kmh << " km/h";
    EXPECT_LT(decel, 3.5f) << c.kmh << " km/h";
    EXPECT_FALSE(v.reversing());
    EXPECT_LT(std::fabs(v.transform().position().x - (x - 10)), 0.3f);
    world.destroy(v.gameObject());
    steps(1);
  }
}

TEST_F(VehicleControllerTest, FullBrakesStopWithinAShortDistanceBeforeReverse) {
  float x = 0;
  for (const TownSpeed& c : kTownSpeeds) {
    VehicleController& v = car("Car", {x, 0, 0});
    x += 10;
    ASSERT_TRUE(reachTownSpeed(v, c.kmh)) << c.kmh;
    const Vec3 from = v.transform().position();
    v.Controls.Throttle = 0;
    v.Controls.Brake = 1;
    ASSERT_GT(stepUntil(10, [&] { return std::fabs(v.forwardSpeed()) < 0.05f; }), 0) << c.kmh;
    const float distance = (v.transform().position() - from).length();
    std::printf("full brakes from %.0f km/h: %.1f m\n", c.kmh, distance);
    EXPECT_LT(distance, c.maxStop) << c.kmh << " km/h";
    EXPECT_FALSE(v.reversing()) << c.kmh;
    // Still held: it stands for a moment, then reverses.
    const Vec3 stopped = v.transform().position();
    steps(static_cast<int>(v.ReverseDelay * 0.75f / kStep));
    EXPECT_FALSE(v.reversing()) << c.kmh;
    EXPECT_LT((v.transform().position() - stopped).length(), 0.05f) << c.kmh;
    EXPECT_GT(stepUntil(3, [&] { return v.forwardSpeed() < -1; }), 0) << c.kmh;
    EXPECT_TRUE(v.reversing());
    world.destroy(v.gameObject());
    steps(1);
  }
}

TEST_F(VehicleControllerTest, BrakeHeldAtAStandstillReversesUpToReverseSpeed) {
  VehicleController& v = car("Car", {0, 0, 0});
  steps(50);
  v.Controls.Brake = 1;
  steps(400);
  EXPECT_TRUE(v.reversing());
  EXPECT_LT(v.forwardSpeed(), -0.9f * v.ReverseSpeed * kKmh);
  EXPECT_GE(v.forwardSpeed(), -1.01f * v.ReverseSpeed * kKmh);
  EXPECT_LT(v.transform().position().z, -10);
  // Throttle while rolling backwards brakes first, then drives forwards again.
  v.Controls.Brake = 0;
  v.Controls.Throttle = 1;
  steps(20);
  EXPECT_TRUE(v.reversing());
  EXPECT_GT(stepUntil(10, [&] { return v.forwardSpeed() > 3; }), 0);
  EXPECT_FALSE(v.reversing());
}

// Full lock at a held 8 m/s: the circle's diameter, from the widest spread of positions over
// two laps. More handling, a smaller circle; every car turns the way it is steered.
TEST_F(VehicleControllerTest, HandlingStatTightensTheTurningCircle) {
  float previous = 1e9f;
  float x = 0;
  for (float handling : {0.0f, 50.0f, 100.0f}) {
    const float x0 = x;
    VehicleController& v = car("Car", {x0, 0, 0}, Quat::identity(), [&](VehicleController& t) {
      t.applyStats({180, handling, 100});
    });
    x += 200;
    steps(50);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 1500; ++i) {
      const float s = v.forwardSpeed();
      v.Controls.Throttle = std::clamp((8 - s) * 0.5f, 0.0f, 1.0f);
      v.Controls.Brake = s > 8.5f ? 0.3f : 0;
      v.Controls.Steer = i > 100 ? 1 : 0;
      steps(1);
      if (i > 400) {
        minX = std::min(minX, v.transform().position().x);
        maxX = std::max(maxX, v.transform().position().x);
      }
    }
    const float diameter = maxX - minX;
    EXPECT_LT(diameter, previous * 0.95f) << "handling " << handling;
    EXPECT_GT(diameter, 5) << "handling " << handling;
    EXPECT_LT(diameter, 40) << "handling " << handling;
    // Steering right (+1) turns right: the circle lies on the +x side of where the turn began.
    EXPECT_GT(minX, x0 - 1) << "handling " << handling;
    previous = diameter;
    world.destroy(v.gameObject());
    steps(1);
  }
}

TEST_F(VehicleControllerTest, StatsMakeAFasterVehicleFaster) {
  VehicleController& slow = car("Slow", {0, 0, 0});
  VehicleController& fast = car("Fast", {10, 0, 0});
  slow.applyStats({200, 50, 40});
  fast.applyStats({330, 50, 140});
  EXPECT_GT(fast.TopSpeed, slow.TopSpeed);
  EXPECT_GT(fast.EngineTorque, slow.EngineTorque);
  steps(50);
  slow.Controls.Throttle = fast.Controls.Throttle = 1;
  const float tSlow = stepUntil(30, [&] { return slow.forwardSpeed() >= 100 * kKmh; });
  EXPECT_GT(tSlow, 0);
  EXPECT_LT(tSlow, VehicleController::zeroToHundredSeconds(40) * 1.25f);
  EXPECT_GT(fast.forwardSpeed(), slow.forwardSpeed() * 1.5f);
}

TEST_F(VehicleControllerTest, RightsItselfGentlyFromItsRoof) {
  VehicleController& v = car("Car", {0, 1.5f, 0}, Quat::euler(0, 0, 180));
  steps(50);
  ASSERT_LT(v.transform().up().y, 0);
  EXPECT_GT(stepUntil(10, [&] { return v.transform().up().y > 0.95f && v.groundedWheels() == 4; }),
            0);
  steps(100);
  EXPECT_GT(v.transform().up().y, 0.99f);
  EXPECT_LT(v.speed(), 0.2f);
}

// The body is kept by handle between steps: a destroyed body is let go of (the car rolls no
// more), and a new one is found and driven.
TEST_F(VehicleControllerTest, DrivesTheBodyItHasNowAfterTheOldOneIsDestroyed) {
  VehicleController& v = car("Car", {0, 0, 0});
  steps(50);
  Rigidbody* first = v.body();
  ASSERT_NE(first, nullptr);
  world.destroy(*first);
  EXPECT_EQ(v.body(), nullptr) << "a destroyed body is not driven";
  steps(2);
  auto& second = v.gameObject().addComponent<Rigidbody>();
  second.mass = 1200;
  EXPECT_EQ(v.body(), &second);
  v.Controls.Throttle = 1;
  steps(100);
  EXPECT_GT(v.forwardSpeed(), 3) << "the new body is driven";
}

// The wheels keep the ground round them between steps; a plate laid under one after that, moved
// under another, switched off and on, and destroyed is felt (or no longer felt) at once.
TEST_F(VehicleControllerTest, WheelsFeelPlatesLaidMovedAndTakenAway) {
  VehicleController& v = car("Car", {0, 0, 0});
  steps(100);
  float rest[4];
  for (int i = 0; i < 4; ++i) rest[i] = v.compression(i);
  // Which wheel stands on a 10 cm plate (-1: none): it is 10 cm further into its travel.
  auto onPlate = [&](int wheel, const char* stage) {
    for (int i = 0; i < 4; ++i) {
      const float rise = (v.compression(i) - rest[i]) * v.SuspensionLength;
      if (i == wheel) {
        EXPECT_NEAR(rise, 0.1f, 0.03f) << stage << " wheel " << i;
      } else {
        EXPECT_NEAR(rise, 0, 0.03f) << stage << " wheel " << i;
      }
    }
  };
  // Under the front left wheel (mounts at ±0.8 m across, ±1.3 m along).
  GameObject& plate = wall("Plate", {-0.8f, 0.05f, 1.3f}, {0.6f, 0.1f, 0.6f});
  steps(1);
  onPlate(0, "laid");
  // Moved under the rear right wheel: statics take their new place with the next step.
  plate.transform().setPosition({0.8f, 0.05f, -1.3f});
  steps(2);
  onPlate(3, "moved");
  auto& box = *plate.getComponent<BoxCollider>();
  box.setEnabled(false);
  steps(1);
  onPlate(-1, "switched off");
  box.setEnabled(true);
  steps(1);
  onPlate(3, "switched on");
  // A destroyed object goes at the end of the frame: one step still stands on it.
  world.destroy(plate);
  steps(2);
  onPlate(-1, "destroyed");
}

TEST_F(VehicleControllerTest, OutOfRangeControlsAreClampedAndNaNIsIgnored) {
  VehicleController& a = car("A", {0, 0, 0});
  VehicleController& b = car("B", {10, 0, 0});
  steps(50);
  a.Controls.Throttle = 5;
  a.Controls.Steer = std::nanf("");
  b.Controls.Throttle = 1;
  steps(100);
  EXPECT_NEAR(a.forwardSpeed(), b.forwardSpeed(), 1e-3f);
  EXPECT_NEAR(a.transform().position().x, 0, 1e-3f);
}

}  // namespace
}  // namespace lr::test
