/*
 * Checks the camera's mapping between screen pixels and world rays, the choice of the main camera,
 * the sorted camera list and the scene's sky settings. The ray tests compare with geometry worked
 * out separately, then send a point back through worldToScreenPoint to close the loop. Each
 * makeCamera call adds another object to the given World, so cameras pile up within a test, and
 * the selection tests rely on their order of creation.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/sky.h"

namespace lr {
namespace {

constexpr Vec2 kScreen{1600, 900};

Camera& makeCamera(World& world, Vec3 position, Vec3 euler, float fov = 60) {
  GameObject& o = world.createObject("Cam");
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
  Camera& cam = o.addComponent<Camera>();
  cam.FieldOfView = fov;
  return cam;
}

// Compares each component on its own, so a failure names the axis; eps is an absolute tolerance.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CameraRay, CentreRayIsForwardFromTheNearPlane) {
  World world;
  struct Case {
    Vec3 position, euler;
  };
  for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}}, Case{{3, 2, -5}, {0, 90, 0}},
                        Case{{-1, 10, 4}, {30, -45, 0}}}) {
    Camera& cam = makeCamera(world, c.position, c.euler);
    // A clip distance of 0.5 moves the ray's start off the camera's position, so a ray that began
    // at the camera itself would fail below.
    cam.NearClip = 0.5f;
    const Ray ray = cam.screenPointToRay({kScreen.x / 2, kScreen.y / 2}, kScreen);
    const Vec3 forward = cam.transform().forward();
    expectNear(ray.direction, forward);
    expectNear(ray.origin, c.position + forward * 0.5f);
  }
}

TEST(CameraRay, EdgeRaysMakeHalfTheFieldOfView) {
  World world;
  for (float fov : {30.0f, 60.0f, 90.0f}) {
    Camera& cam = makeCamera(world, {0, 0, 0}, {0, 0, 0}, fov);
    const Ray top = cam.screenPointToRay({kScreen.x / 2, kScreen.y}, kScreen);
    EXPECT_NEAR(angle(top.direction, Vec3::forward()), fov / 2, 1e-3f) << fov;
    EXPECT_GT(top.direction.y, 0) << "screen y grows upwards";
    // Horizontally the half angle follows from the aspect ratio.
    const Ray right = cam.screenPointToRay({kScreen.x, kScreen.y / 2}, kScreen);
    // FieldOfView is the vertical angle, and the aspect ratio scales its tangent, not the angle.
    // At 90 degrees: tan 45 is 1, times 1600/900 gives 1.778, whose arctangent is about 60.6
    // degrees.
    const float expected =
        std::atan(std::tan(fov / 2 * kDeg2Rad) * kScreen.x / kScreen.y) * kRad2Deg;
    EXPECT_NEAR(angle(right.direction, Vec3::forward()), expected, 1e-3f) << fov;
    EXPECT_GT(right.direction.x, 0);
    // The corner ray is unit length and reaches both edges at once.
    const Ray corner = cam.screenPointToRay({0, 0}, kScreen);
    EXPECT_NEAR(corner.direction.length(), 1, 1e-5f);
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);
  }
}

TEST(CameraRay, WorldToScreenInvertsTheRay) {
  World world;
  Camera& cam = makeCamera(world, {2, 1, -3}, {10, 25, 0}, 50);
  for (Vec2 p : {Vec2{10, 20}, Vec2{800, 450}, Vec2{1500, 880}}) {
    const Ray ray = cam.screenPointToRay(p, kScreen);
    // A point on the ray has to project to the pixel the ray came from; this one lies 40 units
    // past the ray's origin.
    const Vec3 s = cam.worldToScreenPoint(ray.origin + ray.direction * 40, kScreen);
    EXPECT_NEAR(s.x, p.x, 0.05f);
    EXPECT_NEAR(s.y, p.y, 0.05f);
    EXPECT_GT(s.z, 0);
  }
}

TEST(CameraMain, IsTheActiveEnabledCameraTaggedMainCamera) {
  World world;
  Camera& untagged = makeCamera(world, {}, {});
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = makeCamera(world, {}, {});
  first.gameObject().setTag("MainCamera");
  Camera& second = makeCamera(world, {}, {});
  second.gameObject().setTag("MainCamera");
  // Both cameras are tagged; the one created first wins.
  EXPECT_EQ(Camera::main(), &first);
  // Two ways to drop out are tried in turn: disabling the component here, then deactivating the
  // whole object.
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(world), &second);
  second.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
  (void)untagged;
}

TEST(CameraMain, AllCamerasSortByDepth) {
  World world;
  Camera& a = makeCamera(world, {}, {});
  a.Depth = 2;
  Camera& b = makeCamera(world, {}, {});
  b.Depth = -1;
  Camera& c = makeCamera(world, {}, {});
  c.Depth = 2;
  Camera& off = makeCamera(world, {}, {});
  off.setEnabled(false);
  // Ascending depth: -1 first, then the two at 2 in order of creation. The disabled camera is left
  // out.
  EXPECT_EQ(Camera::allCameras(world), (std::vector<Camera*>{&b, &a, &c}));
}

TEST(Sky, SetChangesTheSceneSkyOrCreatesOne) {
  World world;
  SkyMaterial night{"Night", Color::black(), Color{0.1f, 0.1f, 0.2f, 1}, Color::black()};
  SkySettings::set(world, night);
  // This pointer is compared again after the second set, to show that the settings object is
  // updated in place and not replaced.
  SkySettings* sky = SkySettings::current(world);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->Material, night);
  night.Name = "Dusk";
  SkySettings::set(world, night);
  EXPECT_EQ(SkySettings::current(world), sky) << "the existing settings are reused";
  EXPECT_EQ(sky->Material.Name, "Dusk");
}

}  // namespace
}  // namespace lr
