// How the car steers for a person at the keyboard: a held key turns the wheel smoothly to full
// lock and lets it come back smoothly; full lock at speed is a firm bend that the tyres hold,
// not a spin; a short tap at town speed is a lane change, not a trip off the road; and a 90°
// crossing taken at 40 km/h on a held key is a bend of a street's size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "drive_fixture.h"
#include "platform/input/input.h"
#include "platform/kits/player_controls.h"

namespace lr::test {
namespace {

constexpr float kKmh = 1 / 3.6f;
constexpr float kDeg = 180 / std::numbers::pi_v<float>;

class SteeringFeelTest : public DriveTest {
 protected:
  void SetUp() override {
    ground();
    vehicle = &car("Car", {0, 0, 0});
    vehicle->gameObject().addComponent<PlayerControls>();
    steps(50);
  }

  // Heading in degrees from +z, positive to the right (towards +x).
  float heading() const {
    const Vec3 f = vehicle->transform().forward();
    return std::atan2(f.x, f.z) * kDeg;
  }
  // One step with the pedal held for `kmh` (a cruise control on the Vertical axis).
  void cruise(float kmh) {
    const float error = kmh * kKmh - vehicle->forwardSpeed();
    input.setAxisOverride("Vertical", std::clamp(error * 0.5f, -0.3f, 1.0f));
    steps(1);
  }
  void reach(float kmh) {
    for (int i = 0; i < 1500 && vehicle->forwardSpeed() < kmh * kKmh - 0.2f; ++i) cruise(kmh);
    for (int i = 0; i < 100; ++i) cruise(kmh);
    ASSERT_NEAR(vehicle->forwardSpeed(), kmh * kKmh, 0.5f);
  }

  Input input{world};
  VehicleController* vehicle = nullptr;
};

// A held key: the wheel takes about half a second to full lock and less to come back, with no
// jump at either end (no step moves the input by more than a smooth ramp allows).
TEST_F(SteeringFeelTest, AHeldKeyEasesTheWheelInAndOut) {
  float largestStep = 0, previous = 0;
  auto track = [&] {
    const float now = vehicle->Controls.Steer;
    largestStep = std::max(largestStep, std::fabs(now - previous));
    previous = now;
    return now;
  };
  input.pressKey(Key::D);
  const float toFull = stepUntil(2, [&] { return track() >= 1; });
  EXPECT_GT(toFull, 0.3f);
  EXPECT_LT(toFull, 0.7f);
  // The wheel itself follows: full lock (at a standstill, MaxSteerAngle) soon after.
  steps(10);
  EXPECT_NEAR(vehicle->steerAngle(), vehicle->MaxSteerAngle, 0.5f);
  input.releaseKey(Key::D);
  const float back = stepUntil(2, [&] { return track() <= 0; });
  EXPECT_GT(back, 0.15f);
  EXPECT_LT(back, 0.5f);
  // The other way, through the centre.
  input.pressKey(Key::A);
  EXPECT_GT(stepUntil(2, [&] { return track() <= -1; }), 0);
  input.releaseKey(Key::A);
  input.pressKey(Key::D);
  EXPECT_GT(stepUntil(2, [&] { return track() >= 1; }), 0);
  EXPECT_LT(largestStep, 0.12f) << "one step of 20 ms";
}

// Full lock held at a steady speed: the car turns on a circle whose pull is firm but within
// what the tyres hold, and it keeps its line (no spin: its nose stays close to its path).
TEST_F(SteeringFeelTest, FullLockAtSpeedIsAFirmBendNotASpin) {
  const float grip = vehicle->Grip * 9.81f;
  for (float kmh : {30.0f, 50.0f, 80.0f}) {
    SCOPED_TRACE(kmh);
    input.releaseKey(Key::D);
    for (int i = 0; i < 150; ++i) cruise(kmh);  // straight again
    reach(kmh);
    input.pressKey(Key::D);
    for (int i = 0; i < 100; ++i) cruise(kmh);
    float pull = 0, slip = 0;
    for (int i = 0; i < 100; ++i) {
      cruise(kmh);
      const Vec3 v = vehicle->body()->velocity();
      const float yawRate = vehicle->body()->angularVelocity().y;
      pull = std::max(pull, std::fabs(yawRate) * v.length());
      // The rear axle rolls along the nose unless the tail slides out.
      const Vec3 f = vehicle->transform().forward();
      const Vec3 rear = vehicle->transform().position() - f * (vehicle->WheelBase / 2);
      const Vec3 vr = vehicle->body()->pointVelocity(rear);
      slip = std::max(slip, std::fabs(std::atan2(cross(f, vr).y, dot(f, vr))) * kDeg);
    }
    EXPECT_GT(pull, 0.4f * 9.81f);
    EXPECT_LT(pull, 0.9f * grip);
    EXPECT_LT(slip, 4) << "degrees between the nose and the rear axle's path";
    std::printf("full lock at %.0f km/h: %.1f m/s², rear slip %.1f°\n", kmh, pull, slip);
    EXPECT_GT(vehicle->transform().up().y, 0.95f);
  }
}

// The issue found by hand: 0.7 s of D at town speed (50 km/h). Now it moves the car over by
// about a lane within the next second and turns it by a moderate angle.
TEST_F(SteeringFeelTest, ATapAtTownSpeedIsALaneChange) {
  reach(50);
  const float x0 = vehicle->transform().position().x;
  input.pressKey(Key::D);
  for (int i = 0; i < 35; ++i) cruise(50);
  input.releaseKey(Key::D);
  float turned = 0;
  for (int i = 0; i < 15; ++i) {
    cruise(50);
    turned = std::max(turned, heading());
  }
  const float moved = vehicle->transform().position().x - x0;  // one second after the tap
  std::printf("0.7 s tap at 50 km/h: turned %.1f°, moved over %.2f m\n", turned, moved);
  EXPECT_GT(turned, 5);
  EXPECT_LT(turned, 25);
  EXPECT_GT(moved, 0.5f);
  EXPECT_LT(moved, 3.5f) << "a town lane is about 3.5 m";
}

// A right turn at a crossing, D held from 40 km/h until the car faces the new road: the corner
// is of a street's size, and let go, the car runs straight down the new road.
TEST_F(SteeringFeelTest, ANinetyDegreeCrossingAtFortyOnAHeldKey) {
  reach(40);
  const Vec3 start = vehicle->transform().position();
  input.pressKey(Key::D);
  float t = 0;
  while (heading() < 85 && t < 10) {
    cruise(40);
    t += kStep;
  }
  input.releaseKey(Key::D);
  ASSERT_GE(heading(), 85) << "did not turn in 10 s";
  const Vec3 corner = vehicle->transform().position() - start;
  std::printf("90° at 40 km/h: %.1f s, %.1f m on, %.1f m across\n", t, corner.z, corner.x);
  // Forwards (z) before it faced the new road is how far beyond the turn-in it went.
  EXPECT_GT(corner.z, 8);
  EXPECT_LT(corner.z, 30);
  EXPECT_LT(t, 4.5f);
  for (int i = 0; i < 100; ++i) cruise(40);
  EXPECT_NEAR(heading(), 90, 15);
  EXPECT_GT(vehicle->transform().up().y, 0.95f);
  EXPECT_NEAR(vehicle->forwardSpeed(), 40 * kKmh, 2);
}

}  // namespace
}  // namespace lr::test
