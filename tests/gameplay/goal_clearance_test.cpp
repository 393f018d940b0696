// Every parking and landing point of every level section in the repository's gameplay scene
// lies clear: no solid collider (a tree, a building, a fence) stands inside its trigger, so a
// player can stop in the bay. The ground under it does not count.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/PlaneParkPoint.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/gameplay/gameplay_scene_fixture.h"

namespace gameplay_test {
namespace {

// A box collider in the world: its centre, its three unit axes and its half lengths along them.
struct WorldBox {
  lr::Vec3 centre;
  std::array<lr::Vec3, 3> axis;
  std::array<float, 3> half{};
};

WorldBox worldBox(const lr::BoxCollider& c) {
  const lr::Transform& t = c.transform();
  WorldBox b;
  b.centre = t.transformPoint(c.center);
  const std::array<lr::Vec3, 3> local = {lr::Vec3{c.size.x / 2, 0, 0}, lr::Vec3{0, c.size.y / 2, 0},
                                         lr::Vec3{0, 0, c.size.z / 2}};
  for (size_t i = 0; i < 3; ++i) {
    const lr::Vec3 v = t.transformPoint(c.center + local[i]) - b.centre;
    b.half[i] = v.length();
    b.axis[i] = b.half[i] > 0 ? v * (1 / b.half[i]) : lr::Vec3{};
  }
  return b;
}

float reach(const WorldBox& b, lr::Vec3 onto) {
  float r = 0;
  for (size_t i = 0; i < 3; ++i) r += b.half[i] * std::fabs(lr::dot(b.axis[i], onto));
  return r;
}

// Separating axis test; boxes that only touch (within 1 cm) do not overlap.
bool overlap(const WorldBox& a, const WorldBox& b) {
  std::vector<lr::Vec3> axes(a.axis.begin(), a.axis.end());
  axes.insert(axes.end(), b.axis.begin(), b.axis.end());
  for (const lr::Vec3& u : a.axis)
    for (const lr::Vec3& v : b.axis) {
      const lr::Vec3 c = lr::cross(u, v);
      if (c.sqrLength() > 1e-6f) axes.push_back(c.normalized());
    }
  const lr::Vec3 d = b.centre - a.centre;
  for (const lr::Vec3& n : axes)
    if (std::fabs(lr::dot(d, n)) >= reach(a, n) + reach(b, n) - 0.01f) return false;
  return true;
}

class GoalClearance : public GameplaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(GoalClearance, NoSolidStandsOnALevelsParkingOrLandingPoint) {
  const int level = GetParam();
  // Modes share the level sections; mode 3 keeps the ship's part of levels 5 and 10 instead.
  ASSERT_NO_FATAL_FAILURE(start(0, level));
  std::vector<lr::BoxCollider*> solids;
  for (lr::BoxCollider* c : world_.findObjectsOfType<lr::BoxCollider>(true)) {
    if (c->isTrigger || c->gameObject().getComponentInParent<lr::Rigidbody>()) continue;
    solids.push_back(c);
  }
  int points = 0;
  for (PlaneParkPoint* p : world_.findObjectsOfType<PlaneParkPoint>(true)) {
    auto* zone = p->gameObject().getComponent<lr::BoxCollider>();
    ASSERT_NE(zone, nullptr) << p->gameObject().path();
    ++points;
    WorldBox bay = worldBox(*zone);
    // Stand the bay 5 cm off the ground so the ground it rests on is not in it.
    bay.half[1] -= 0.025f;
    bay.centre = bay.centre + lr::Vec3{0, 0.025f, 0};
    for (const lr::BoxCollider* s : solids)
      EXPECT_FALSE(overlap(bay, worldBox(*s)))
          << s->gameObject().path() << " stands on " << p->gameObject().path();
  }
  // Level 15 is won by kills alone; every other level has a bay or a landing strip.
  if (level != 15) {
    EXPECT_GT(points, 0) << "level " << level << " has no parking or landing point";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, GoalClearance, ::testing::Range(1, 16),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace gameplay_test
