// Ray casts: first hit on a layer in the mask, triggers skipped unless asked for.

#include <gtest/gtest.h>

#include <ostream>

#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace lr::test {
namespace {

// Valid rays start at the origin, run along +z and meet a row of slabs told apart by layer and
// face distance. The table of cases varies mask, trigger flag and length over that fixed row,
// while some of the single tests add or move an object first. Boxes fresh from the fixture are
// queried without a step; the tests with a body or a moved collider step once before they ask.
class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    box("Near", {0, 0, 5}, {4, 4, 1}).setLayer(8);        // face at z = 4.5
    box("Far", {0, 0, 10}, {4, 4, 1}).setLayer(9);        // face at z = 9.5
    box("Mist", {0, 0, 2}, {4, 4, 1}, true).setLayer(9);  // trigger, face at z = 1.5
  }
};

struct RayCase {
  const char* name;
  uint32_t mask;
  bool triggers;
  float maxDistance;
  const char* expected;  // nullptr: no hit
  // Compared only when expected is set.
  float distance;
};

// Test names and ctest names show the case's name, not the parameter's raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastMaskTest, FirstHitOnTheMask) {
  const RayCase& c = GetParam();
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
  if (!c.expected) {
    // The message is built only if the expectation fails, which is when hit holds a value to read.
    EXPECT_FALSE(hit.has_value()) << hit->gameObject().name();
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject().name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  EXPECT_EQ(hit->rigidbody, nullptr);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// With 1 << 9 the mask selects Far and Mist; Mist drops out as a trigger and Near is passed over
// although it is closer, which leaves 9.5. With 1 << 8 triggers are allowed, but Mist's layer 9 is
// not in the mask. The lengths 4.0 and 4.6 lie on either side of Near's face at 4.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastMaskTest,
    ::testing::Values(RayCase{"AllLayers", kAllLayers, false, kInf, "Near", 4.5f},
                      RayCase{"PassesLayerNotInMask", 1u << 9, false, kInf, "Far", 9.5f},
                      RayCase{"TriggerWhenAsked", kAllLayers, true, kInf, "Mist", 1.5f},
                      RayCase{"TriggerOnMaskedLayerOnly", 1u << 8, true, kInf, "Near", 4.5f},
                      RayCase{"TooShort", kAllLayers, false, 4.0f, nullptr, 0},
                      RayCase{"JustLongEnough", kAllLayers, false, 4.6f, "Near", 4.5f},
                      RayCase{"NoLayer", 0, true, kInf, nullptr, 0},
                      RayCase{"OtherLayersOnly", ~((1u << 8) | (1u << 9)), true, kInf, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaycastTest, HitsABodysChildColliderByItsOwnLayer) {
  // Car has no collider itself: the child's layer decides the mask test, while the hit reports the
  // parent's body.
  GameObject& car = world.createObject("Car");
  car.transform().setPosition({0, 0, 3});
  car.addComponent<Rigidbody>().useGravity = false;
  GameObject& roof = box("Roof", {0, 0, 3}, {1, 1, 1}, false, &car);
  roof.setLayer(10);
  steps(1);
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, kInf, 1u << 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, roof.getComponent<Collider>());
  EXPECT_EQ(hit->rigidbody, car.getComponent<Rigidbody>());
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  // The same ray without layer 10 goes past the car to the wall behind it.
  hit = physics.raycast({0, 0, 0}, {0, 0, 1}, kInf, 1u << 8);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject().name(), "Near");
}

TEST_F(RaycastTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
  // Its face at z = 0.9 comes before all the others, so a hit on Near shows that the mask left it
  // out.
  box("Glass", {0, 0, 1}, {4, 4, 0.2f}).setLayer(kIgnoreRaycastLayer);
  auto hit = physics.raycast(Ray{{0, 0, 0}, {0, 0, 1}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject().name(), "Near");
}

TEST_F(RaycastTest, StaticColliderMovedByGameCodeIsFoundAtItsNewPlace) {
  GameObject& near = *world.find("Near");
  near.transform().setPosition({0, 0, 7});
  steps(1);
  // A stale position would still give 4.5 here.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, kInf, 1u << 8);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST_F(RaycastTest, CurrentWorldAccessorAndRefusedRays) {
  // The direction has length 2, yet the distance stays in world units: 9.5, not 4.75.
  auto hit = Physics::raycast({0, 0, 0}, {0, 0, 2}, kInf, 1u << 9);  // direction normalised
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Physics::raycast({nan, 0, 0}, {0, 0, 1}).has_value());
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}).has_value());
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, nan).has_value());
  // One line for each refused ray: NaN origin, zero direction, NaN length. An infinite length is
  // accepted.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.contains(LogLevel::Error, "ray cast"));
}

}  // namespace
}  // namespace lr::test
