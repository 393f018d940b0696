// The follow camera: the eased yaw, the line of sight that pulls it in, and the fixed views.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gameplay/FollowCamera.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

constexpr int kWallLayer = 8;

void expectNear(lr::Vec3 a, lr::Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A car at the origin facing +Z, and a camera looking straight along it (Angle 0) from 5
// units behind a pivot 1 unit above the car.
class FollowCameraTest : public GameplayTest {
 protected:
  FollowCameraTest() {
    car_ = &make("Car");
    lr::GameObject& cam = make("Camera");
    camera_ = &cam.addComponent<FollowCamera>();
    camera_->target = car_;
    camera_->Angle = 0;
  }

  // A wall across the view, its near face 2 units behind the pivot.
  void addWall() {
    lr::GameObject& wall = make("Wall");
    wall.setLayer(kWallLayer);
    wall.transform().setPosition({0, 1, -2.5f});
    wall.addComponent<lr::BoxCollider>().size = {10, 10, 1};
  }

  lr::Vec3 cameraPosition() const { return camera_->transform().position(); }

  lr::GameObject* car_;
  FollowCamera* camera_;
};

TEST_F(FollowCameraTest, LineOfSightPullsTheCameraInFrontOfWhatBlocksIt) {
  struct Case {
    uint32_t mask;
    float behindPivot;
  };
  addWall();
  for (const Case& c : {Case{1u << kWallLayer, 2}, Case{1u << (kWallLayer + 1), 5}, Case{0, 5},
                        Case{0xFFFFFFFFu, 2}}) {
    SCOPED_TRACE(c.mask);
    camera_->lineOfSightMask = static_cast<int>(c.mask);
    advance(0.05);
    expectNear(cameraPosition(), {0, 1, -c.behindPivot});
  }
}

TEST_F(FollowCameraTest, LooksDownAtAngleFromDistanceBehindThePivot) {
  camera_->Angle = 20;
  advance(0.01);
  const lr::Vec3 back = lr::Quat::euler(20, 0, 0) * -lr::Vec3::forward();
  expectNear(cameraPosition(), lr::Vec3{0, 1, 0} + back * 5);
  EXPECT_NEAR(camera_->transform().eulerAngles().x, 20, 0.01);
}

// Critically damped: about 59 % of the turn after one smoothing time, no overshoot, there in
// the end, behind the turned car.
TEST_F(FollowCameraTest, YawEasesTowardsTheTargetWithoutOvershoot) {
  car_->transform().setEulerAngles({0, 90, 0});
  float previous = 0;
  for (int frame = 0; frame < 30; ++frame) {
    advance(0.01);
    const float yaw = camera_->transform().eulerAngles().y;
    EXPECT_GE(yaw, previous);
    EXPECT_LE(yaw, 90.001f);
    previous = yaw;
  }
  EXPECT_NEAR(previous, 0.59f * 90, 3);
  advance(3);
  EXPECT_NEAR(camera_->transform().eulerAngles().y, 90, 0.05);
  expectNear(cameraPosition(), {-5, 1, 0}, 0.01f);
}

TEST_F(FollowCameraTest, SwitchCyclesThroughTheFixedViewsBackToFollowing) {
  std::vector<lr::GameObject*> views;
  for (const lr::Vec3 p : {lr::Vec3{20, 5, 0}, lr::Vec3{-20, 8, 3}}) {
    views.push_back(&make("View"));
    views.back()->transform().setPosition(p);
    views.back()->transform().setRotation(lr::Quat::euler(30, 180, 0));
    camera_->cameraSwitchView.emplace_back(views.back());
  }
  struct Press {
    int view;
    lr::Vec3 position;
  };
  for (const Press& p :
       {Press{1, {20, 5, 0}}, Press{2, {-20, 8, 3}}, Press{0, {0, 1, -5}}, Press{1, {20, 5, 0}}}) {
    camera_->CameraSwitch();
    EXPECT_EQ(camera_->view(), p.view);
    advance(2);
    expectNear(cameraPosition(), p.position, 0.01f);
  }
  // A fixed view turns the camera towards the view's rotation over time.
  EXPECT_LT(lr::angle(camera_->transform().rotation(), views[0]->transform().rotation()), 0.5f);
}

TEST_F(FollowCameraTest, WithoutATargetTheCameraStays) {
  camera_->target = lr::Ref<lr::GameObject>();
  camera_->transform().setPosition({3, 4, 5});
  advance(0.5);
  expectNear(cameraPosition(), {3, 4, 5});
}

}  // namespace
}  // namespace gameplay_test
