// Following cameras: the chase camera stays out of the walls of a corridor with a bend, its
// views sit where they should, and the plane's rig follows whatever target the game sets.

#include "platform/kits/follow_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drive_fixture.h"
#include "platform/input/input.h"

namespace lr::test {
namespace {

struct Box {
  Vec3 centre, size;
  bool contains(Vec3 p) const {
    return std::fabs(p.x - centre.x) < size.x / 2 && std::fabs(p.y - centre.y) < size.y / 2 &&
           std::fabs(p.z - centre.z) < size.z / 2;
  }
};

class FollowRigTest : public DriveTest {
 protected:
  void SetUp() override { ground(200); }
  Box addWall(Vec3 centre, Vec3 size) {
    wall("Wall", centre, size);
    return {centre, size};
  }
  GameObject& mover(Vec3 at) {
    GameObject& o = world.createObject("Target");
    o.transform().setPosition(at);
    return o;
  }
  Input input{world};
};

// A 4 m wide corridor cut through rock: north along z, then a right-angle bend east, 3 m high
// under a ceiling. The target walks its middle at 12 m/s, turning at the bend; the camera,
// 6.5 m behind and lagging, would swing through the rock at the corner.
TEST_F(FollowRigTest, ChaseCameraNeverEndsInsideACorridorWall) {
  std::vector<Box> walls{
      addWall({-4, 1.5f, 16}, {4, 3, 52}),   // west of the northward leg
      addWall({23, 1.5f, 14}, {42, 3, 48}),  // the inner block, east and south of the bend
      addWall({19, 1.5f, 44}, {50, 3, 4}),   // north of the eastward leg
      addWall({19, 4, 18}, {50, 2, 60}),     // ceiling
  };
  GameObject& target = mover({0, 0.5f, 0});
  GameObject& cam = world.createObject("Camera");
  auto& rig = cam.addComponent<VehicleCamera>();
  rig.Target = Ref<GameObject>(&target);
  int inside = 0;
  const float dt = kStep;
  float s = 0;
  for (int i = 0; i < 700; ++i) {
    // Up the middle to z = 40, a second's stop there facing east, then east along z = 40:
    // the place behind it is then inside the west wall.
    if (i < 167 || i > 217) s += 12 * dt;
    const bool turned = s >= 40;
    const Vec3 at = turned ? Vec3{s - 40, 0.5f, 40} : Vec3{0, 0.5f, s};
    target.transform().setPositionAndRotation(at, Quat::euler(0, turned ? 90.0f : 0.0f, 0));
    world.tick(dt);
    const Vec3 c = cam.transform().position();
    for (const Box& b : walls) inside += b.contains(c);
  }
  EXPECT_EQ(inside, 0);
  // It went round the corner with the target rather than stopping at the start.
  EXPECT_GT(cam.transform().position().x, 15);
}

TEST_F(FollowRigTest, ViewsSitBehindOnTheHoodAndFarBack) {
  GameObject& target = mover({0, 0.5f, 0});
  GameObject& cam = world.createObject("Camera");
  auto& rig = cam.addComponent<VehicleCamera>();
  rig.PositionLag = rig.RotationLag = 100;  // no easing: the view's own place
  rig.Target = Ref<GameObject>(&target);
  struct Case {
    CameraView view;
    float minBehind, maxBehind;  // along -z
  };
  for (const Case& c : {Case{CameraView::Chase, 5, 7}, Case{CameraView::Hood, -1, 0},
                        Case{CameraView::Far, 10, 13}}) {
    rig.SetView(static_cast<int>(c.view));
    steps(10);
    const Vec3 p = cam.transform().position();
    EXPECT_GE(-p.z, c.minBehind) << static_cast<int>(c.view);
    EXPECT_LE(-p.z, c.maxBehind) << static_cast<int>(c.view);
    EXPECT_GT(cam.transform().forward().z, 0.9f) << static_cast<int>(c.view);
  }
  // The key cycles the views.
  rig.SetView(0);
  input.pressKey(Key::C);
  steps(1);
  EXPECT_EQ(rig.View, CameraView::Hood);
}

TEST_F(FollowRigTest, PlaneRigFollowsTheTargetItIsGiven) {
  GameObject& a = mover({0, 100, 0});
  GameObject& b = mover({500, 50, 0});
  GameObject& cam = world.createObject("PlaneCam");
  auto& rig = cam.addComponent<AutoFollowRig>();
  steps(5);  // no target: it keeps still
  EXPECT_EQ(cam.transform().position(), Vec3::zero());
  for (GameObject* target : {&a, &b}) {
    rig.Target = Ref<GameObject>(target);
    for (int i = 0; i < 200; ++i) {
      // Flying north, banked 30° to the right.
      const Vec3 at = target->transform().position() + Vec3{0, 0, 40 * kStep};
      target->transform().setPositionAndRotation(at, Quat::euler(0, 0, -30));
      world.tick(kStep);
    }
    const Vec3 to = target->transform().position() - cam.transform().position();
    EXPECT_NEAR(to.length(), std::sqrt(rig.Distance * rig.Distance + rig.Height * rig.Height), 3);
    EXPECT_GT(to.z, 8);  // behind it
    EXPECT_GT(dot(cam.transform().forward(), to.normalized()), 0.95f);
    // It rolls part of the way with the bank (right wing down: the up leans right).
    EXPECT_GT(cam.transform().up().x, 0.1f);
    EXPECT_LT(cam.transform().up().x, 0.5f);
  }
}

}  // namespace
}  // namespace lr::test
