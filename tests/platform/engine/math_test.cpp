/*
 * Checks the vector, rotation and smoothing functions against hand-worked values, with angles in
 * degrees. Rotations are compared by what they do to a vector or by the angle between them, since
 * one rotation can be written with more than one set of Euler angles. The smoothing tests keep one
 * velocity variable across calls, which carries the motion from frame to frame.
 */
#include "platform/engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, EulerRoundTripsAndRotatesAsAuthored) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 90, 0}, {0, 0, 45}, {10, 20, 30}, {350, 270, 5}};
  for (Vec3 e : cases) {
    const Quat q = Quat::euler(e);
    const Quat back = Quat::euler(q.eulerAngles());
    EXPECT_LT(angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // Yaw 90: forward (Z) turns to +X; pitch 90 turns forward down (-Y).
  expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), {1, 0, 0});
  expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0});
  expectNear(Quat::euler(0, 0, 90) * Vec3::right(), {0, 1, 0});
}

TEST(MathTest, LookRotationSlerpAngle) {
  const Quat q = Quat::lookRotation({1, 0, 1});
  expectNear(q * Vec3::forward(), Vec3{1, 0, 1}.normalized());
  expectNear(q * Vec3::up(), {0, 1, 0});
  EXPECT_NEAR(angle(Quat::identity(), Quat::euler(0, 90, 0)), 90, 1e-3);
  EXPECT_NEAR(angle(Quat::identity(), slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f)), 45,
              1e-3);
  EXPECT_NEAR(angle(Vec3::forward(), Vec3::right()), 90, 1e-4);
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity()) << "no direction: no rotation";
  // Straight up is the awkward direction: it is parallel to the usual up axis, so a cross product
  // of the two is zero. Forward must still land on +Y.
  expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), {0, 1, 0});
}

TEST(MathTest, MoveTowardsAndClamp) {
  expectNear(moveTowards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3), {3, 0, 0});
  expectNear(moveTowards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 3), {1, 0, 0});
  EXPECT_EQ(moveTowards(5.0f, 0.0f, 2.0f), 3.0f);
  EXPECT_EQ(clamp01(-2), 0);
  EXPECT_EQ(clamp01(0.25f), 0.25f);
  EXPECT_EQ(clamp01(7), 1);
}

TEST(MathTest, DeltaAngleTakesTheShortWayRound) {
  struct Case {
    float from, to, delta;
  };
  // A half turn is expected as +180, not -180: 0 to 540 is 540 - 360 = 180. Whole turns drop out,
  // so 720 to 0 gives 0.
  for (const Case& c : {Case{0, 90, 90}, Case{90, 0, -90}, Case{350, 10, 20}, Case{10, 350, -20},
                        Case{0, 180, 180}, Case{0, 540, 180}, Case{-30, 30, 60}, Case{720, 0, 0}})
    EXPECT_NEAR(deltaAngle(c.from, c.to), c.delta, 1e-4) << c.from << " -> " << c.to;
}

// The critically damped approach: mostly there after a few smoothing times, never past the
// target, and at the same pace whatever the frame length.
TEST(MathTest, SmoothDampApproachesWithoutOvershoot) {
  for (const float dt : {1.0f / 30, 1.0f / 60, 1.0f / 240}) {
    SCOPED_TRACE(dt);
    float value = 0, velocity = 0, previous = 0;
    // One smoothing time in whole frames: 9, 18 or 72. Rounding matters because a float quotient
    // just under 9 would be cut to 8.
    const int frames = static_cast<int>(std::lround(0.3f / dt));
    for (int i = 0; i < frames; ++i) {
      value = smoothDamp(value, 10, velocity, 0.3f, dt);
      EXPECT_GE(value, previous);
      EXPECT_LE(value, 10);
      previous = value;
    }
    // After one smoothing time a critically damped spring has covered about 59 %.
    EXPECT_NEAR(value, 5.9f, 0.3f);
    for (int i = 0; i < frames * 10; ++i) value = smoothDamp(value, 10, velocity, 0.3f, dt);
    EXPECT_NEAR(value, 10, 1e-2);
  }
  float velocity = 3;
  EXPECT_EQ(smoothDamp(4, 10, velocity, 0.3f, 0), 4) << "no time, no movement";
}

TEST(MathTest, SmoothDampAngleCrossesZeroTheShortWay) {
  float yaw = 350, velocity = 0;
  for (int i = 0; i < 600; ++i) {
    yaw = smoothDampAngle(yaw, 10, velocity, 0.3f, 1.0f / 60);
    // Going from 350 up through 360 is 20 degrees and going down is 340, so a step the wrong way
    // lifts the distance above 20 at once. deltaAngle is used because yaw may stand at 370 rather
    // than 10.
    const float fromTarget = std::abs(deltaAngle(yaw, 10));
    EXPECT_LE(fromTarget, 20.0001f) << "went the long way at frame " << i;
  }
  EXPECT_NEAR(deltaAngle(yaw, 10), 0, 1e-2);
}

}  // namespace
}  // namespace lr
