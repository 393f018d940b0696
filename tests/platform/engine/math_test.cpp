#include "platform/engine/math.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lr
