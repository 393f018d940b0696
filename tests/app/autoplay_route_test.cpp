// Routes round what stands in the way: a wall across the straight line, a goal marker on a
// tree, and a goal walled in on every side, which has no route at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/route.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace lr::test {
namespace {

class AutoplayRouteTest : public ::testing::Test {
 protected:
  AutoplayRouteTest() { box("Ground", {0, -0.5f, 0}, {600, 1, 600}); }

  void box(const std::string& name, Vec3 at, Vec3 size) {
    GameObject& o = world_.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = size;
  }
  // Every leg of the route is clear at bumper height.
  void expectClear(Vec3 from, const std::vector<Vec3>& route) {
    world_.tick(0.02);  // colliders join the simulation
    Vec3 a = from;
    for (const Vec3& b : route) {
      Vec3 pa{a.x, 0.5f, a.z}, pb{b.x, 0.5f, b.z};
      const Vec3 d = pb - pa;
      if (d.length() > 1e-3f) {
        const auto hit = physics_.raycast(pa, d.normalized(), d.length());
        EXPECT_FALSE(hit && hit->collider->gameObject().name() != "Tree")
            << "leg to " << b.x << ", " << b.z << " runs into "
            << hit->collider->gameObject().name();
      }
      a = b;
    }
  }

  World world_;
  PhysicsSystem physics_{world_};
};

TEST_F(AutoplayRouteTest, GoesRoundAWallAcrossTheWay) {
  box("Wall", {0, 2, 30}, {60, 4, 1});
  world_.tick(0.02);
  const Vec3 from{0, 0.5f, 0}, to{0, 0, 60};
  const std::vector<Vec3> route = autoplay::planRoute(world_, from, to);
  ASSERT_GE(route.size(), 2u) << "no way round, or straight through the wall";
  EXPECT_EQ(route.back().z, to.z);
  expectClear(from, route);
  // Round one end of the wall, not through it.
  bool outside = false;
  for (const Vec3& p : route) outside = outside || std::abs(p.x) >= 30;
  EXPECT_TRUE(outside);
}

TEST_F(AutoplayRouteTest, AGoalOnATreeEndsBesideIt) {
  box("Tree", {0, 2.5f, 40}, {1.2f, 5, 1.2f});
  world_.tick(0.02);
  const std::vector<Vec3> route = autoplay::planRoute(world_, {0, 0.5f, 0}, {0, 0, 40});
  ASSERT_FALSE(route.empty());
  EXPECT_EQ(route.back().z, 40);
}

TEST_F(AutoplayRouteTest, AGoalWalledInOnEverySideHasNoRoute) {
  box("North", {0, 2, 50}, {22, 4, 1});
  box("South", {0, 2, 30}, {22, 4, 1});
  box("East", {10, 2, 40}, {1, 4, 22});
  box("West", {-10, 2, 40}, {1, 4, 22});
  world_.tick(0.02);
  EXPECT_TRUE(autoplay::planRoute(world_, {0, 0.5f, 0}, {0, 0, 40}).empty());
}

}  // namespace
}  // namespace lr::test
