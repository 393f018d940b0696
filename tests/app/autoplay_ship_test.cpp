// The ship's helm: full ahead, the rudder onto the goal, and a hard turn away when the hull has
// stood still for two seconds with the throttle open (a bank under it), then back onto the
// goal.

#include <gtest/gtest.h>

#include "app/autoplay/pilots.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr::test {
namespace {

TEST(AutoplayShip, SteersOntoTheGoalAndSwingsAwayFromABankThatHoldsIt) {
  struct Case {
    const char* name;
    Vec3 goal;
    float horizontal;
  };
  // The ship at the origin, bow along +z.
  const Case cases[] = {
      {"dead ahead", {0, 0, 100}, 0},
      {"a little to the right", {10, 0, 100}, 5.7f / 30},
      {"off the left side", {-100, 0, 0}, -1},
      {"behind, to the right", {5, 0, -100}, 1},
  };
  World world;
  GameObject& ship = world.createObject("Ship");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    autoplay::ShipPilot pilot;
    const autoplay::ShipInputs in = pilot.steer(ship, c.goal, 0.02f);
    EXPECT_EQ(in.vertical, 1);
    EXPECT_NEAR(in.horizontal, c.horizontal, 0.01f);
  }

  // Held still with the goal a little to the right: after 2 s it turns hard left for a while.
  autoplay::ShipPilot pilot;
  float horizontal = 0;
  for (int i = 0; i < 110; ++i) horizontal = pilot.steer(ship, {10, 0, 100}, 0.02f).horizontal;
  EXPECT_EQ(horizontal, -1);
  // Moving again, and the swing over: back onto the goal.
  for (int i = 0; i < 200; ++i) {
    ship.transform().setPosition({0, 0, static_cast<float>(i) * 0.1f});
    horizontal = pilot.steer(ship, {10, 0, 100}, 0.02f).horizontal;
  }
  EXPECT_GT(horizontal, 0);
}

}  // namespace
}  // namespace lr::test
