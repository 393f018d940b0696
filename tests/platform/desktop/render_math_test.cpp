#include <gtest/gtest.h>

#include <cmath>

#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/mat4.h"
#include "platform/desktop/primitives.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"

namespace lr::desktop {
namespace {

// The GL projection must put world points on the same pixels as the camera model, or clicks
// (screen rays) and pictures disagree.
TEST(Projection, AgreesWithTheCameraModel) {
  World world;
  GameObject& o = world.createObject("Cam");
  o.transform().setPosition({1, 2, -5});
  o.transform().setRotation(Quat::euler(15, -30, 0));
  Camera& cam = o.addComponent<Camera>();
  cam.FieldOfView = 50;
  const Vec2 screen{1280, 720};
  const Mat4 vp =
      Mat4::perspective(cam.FieldOfView, screen.x / screen.y, cam.NearClip, cam.FarClip) *
      Mat4::view(o.transform().position(), o.transform().rotation());
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 1, 4}, Vec3{-2, 5, 10}, Vec3{0.5f, -1, 2}}) {
    const Vec3 expected = cam.worldToScreenPoint(p, screen);
    ASSERT_GT(expected.z, 0) << "test point behind the camera";
    const Vec3 ndc = vp.transformPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * screen.x, expected.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * screen.y, expected.y, 0.05f);
  }
}

TEST(Projection, MapsTheClipPlanesToTheDepthRange) {
  const Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  EXPECT_NEAR(p.transformPoint({0, 0, 0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.transformPoint({0, 0, 1000}).z, 1, 1e-4f);
  EXPECT_NEAR(p.transformPoint({0, 0, 10}).x, 0, 1e-6f);
}

// The object matrix made in one step is the product of its three parts, mirrored scales too.
TEST(Mat4, TrsIsTranslationTimesRotationTimesScale) {
  struct Case {
    Vec3 t;
    Quat q;
    Vec3 s;
  };
  const Case cases[] = {
      {{0, 0, 0}, Quat{}, {1, 1, 1}},
      {{3, -2, 7}, Quat::euler(20, 45, -10), {2, 0.5f, 3}},
      {{-1, 4, 0}, Quat::euler(0, 180, 90), {-1, 1, 2}},
  };
  for (const Case& c : cases) {
    const Mat4 expected = Mat4::translation(c.t) * Mat4::rotation(c.q) * Mat4::scaling(c.s);
    const Mat4 got = Mat4::trs(c.t, c.q, c.s);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], expected.m[i], 1e-6f) << "element " << i;
  }
}

struct ShapeCase {
  PrimitiveShape shape;
  Vec3 size;  // extent of the documented unit shape
};

TEST(Primitives, HaveTheDocumentedSizesAndUnitNormals) {
  const ShapeCase cases[] = {{PrimitiveShape::Box, {1, 1, 1}},
                             {PrimitiveShape::Sphere, {1, 1, 1}},
                             {PrimitiveShape::Cylinder, {1, 2, 1}},
                             {PrimitiveShape::Capsule, {1, 2, 1}},
                             {PrimitiveShape::Plane, {10, 0, 10}}};
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    const MeshData m = buildPrimitive(c.shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vertex& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
            std::min(lo.z, v.position.z)};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
            std::max(hi.z, v.position.z)};
      EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
    }
    EXPECT_NEAR(hi.x - lo.x, c.size.x, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, c.size.y, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, c.size.z, 1e-4f);
    EXPECT_NEAR(hi.y + lo.y, 0, 1e-4f) << "centred on the origin";
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
}

// Normals point away from the centre, so the light falls on the outside; and each triangle's
// winding agrees with its normals, since only the side the winding faces is drawn.
TEST(Primitives, NormalsAndWindingFaceOutwards) {
  for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                           PrimitiveShape::Capsule, PrimitiveShape::Plane}) {
    SCOPED_TRACE(static_cast<int>(s));
    const MeshData m = buildPrimitive(s);
    for (const Vertex& v : m.vertices) {
      if (s != PrimitiveShape::Cylinder && s != PrimitiveShape::Plane &&
          v.position.length() > 1e-3f) {
        EXPECT_GT(dot(v.position, v.normal), 0);
      }
    }
    int wrong = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vertex& a = m.vertices[m.indices[i]];
      const Vertex& b = m.vertices[m.indices[i + 1]];
      const Vertex& c = m.vertices[m.indices[i + 2]];
      const Vec3 winding = cross(b.position - a.position, c.position - a.position);
      if (winding.length() < 1e-5f) continue;  // a sliver at a pole
      if (dot(winding, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
  }
}

TEST(FramePacer, KeepsTheAverageRateAndRestartsAfterAStall) {
  FramePacer pacer;
  // At 50 fps a frame period is 20 ms.
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(0.000, 50), 0);       // first frame: schedule starts
  EXPECT_NEAR(pacer.sleepBefore(0.005, 50), 0.015, 1e-9);  // 5 ms of work: sleep to 20 ms
  EXPECT_NEAR(pacer.sleepBefore(0.030, 50), 0.010, 1e-9);  // deadline 40 ms, not 30 + 20
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(0.065, 50), 0);       // 5 ms late: no sleep, no reset
  EXPECT_NEAR(pacer.sleepBefore(0.070, 50), 0.010, 1e-9);  // deadline 80 ms holds
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(1.000, 50), 0);       // a long stall...
  EXPECT_NEAR(pacer.sleepBefore(1.001, 50), 0.019, 1e-9);  // ...restarts from its end
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(1.002, -1), 0);       // unpaced
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(1.003, 0), 0);
  EXPECT_DOUBLE_EQ(pacer.sleepBefore(1.004, 100), 0);  // a new rate starts a new schedule
  EXPECT_NEAR(pacer.sleepBefore(1.005, 100), 0.009, 1e-9);
}

}  // namespace
}  // namespace lr::desktop
