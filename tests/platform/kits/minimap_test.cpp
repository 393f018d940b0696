// The minimap's model: which items are in range of the target, where their icons sit relative
// to it (turned with the target's heading or not), that hidden or inactive items drop out, and
// that a goal stays on the map however far it lies, pinned to the edge in its direction.

#include "platform/kits/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {
namespace {

struct Map {
  World world;
  GameObject& player = world.createObject("Player");
  Minimap& map = world.createObject("Minimap").addComponent<Minimap>();

  GameObject& item(const std::string& name, Vec3 at) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<MinimapItem>();
    return o;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& icon : map.icons()) out.push_back(icon.item->gameObject().name());
    return out;
  }
};

TEST(Minimap, ListsTheItemsInRangeNearestFirstWithOffsetsFromTheTarget) {
  Map m;
  m.map.Range = 50;
  m.map.RotateWithTarget = false;
  m.player.transform().setPosition({100, 0, 100});
  m.item("North", {100, 5, 130});  // 30 ahead on +z (height does not count)
  m.item("East", {110, 0, 100});   // 10 to the right
  m.item("Edge", {150, 0, 100});   // exactly at the range
  m.item("Far", {100, 0, 151});    // just past it
  EXPECT_TRUE(m.map.icons().empty()) << "no target, no icons";

  m.map.setTarget(&m.player);
  EXPECT_EQ(m.names(), (std::vector<std::string>{"East", "North", "Edge"}));
  const auto icons = m.map.icons();
  EXPECT_NEAR(icons[0].offset.x, 10, 1e-4);
  EXPECT_NEAR(icons[0].offset.y, 0, 1e-4);
  EXPECT_NEAR(icons[1].offset.y, 30, 1e-4);
  EXPECT_NEAR(icons[1].position.y, 0.6, 1e-4) << "30 of 50 metres up the map";
  EXPECT_NEAR(icons[2].position.x, 1, 1e-4);

  m.player.transform().setPosition({100, 0, 140});  // the map follows the target
  EXPECT_EQ(m.names(), (std::vector<std::string>{"North", "Far", "East"}));
}

TEST(Minimap, TurnsWithTheTargetSoItsHeadingPointsUp) {
  Map m;
  m.map.setTarget(&m.player);
  m.player.transform().setRotation(Quat::lookRotation({1, 0, 0}));  // facing +x
  m.item("Ahead", {20, 0, 0});
  m.item("OnTheRight", {0, 0, -20});  // facing +x, the right hand is -z
  struct Case {
    bool rotate;
    const char* name;
    Vec2 expected;
  };
  const Case cases[] = {{true, "Ahead", {0, 20}},
                        {true, "OnTheRight", {20, 0}},
                        {false, "Ahead", {20, 0}},
                        {false, "OnTheRight", {0, -20}}};
  for (const Case& c : cases) {
    m.map.RotateWithTarget = c.rotate;
    bool found = false;
    for (const auto& icon : m.map.icons())
      if (icon.item->gameObject().name() == c.name) {
        found = true;
        EXPECT_NEAR(icon.offset.x, c.expected.x, 1e-3) << c.name << " rotate " << c.rotate;
        EXPECT_NEAR(icon.offset.y, c.expected.y, 1e-3) << c.name << " rotate " << c.rotate;
      }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(Minimap, SkipsHiddenAndInactiveItemsAndMarksTheTargetsOwn) {
  Map m;
  m.map.setTarget(&m.player);
  m.player.addComponent<MinimapItem>();
  GameObject& enemy = m.item("Enemy", {5, 0, 5});
  GameObject& parked = m.item("Parked", {-5, 0, 5});
  EXPECT_EQ(m.map.icons().size(), 3u);
  EXPECT_TRUE(m.map.icons()[0].isTarget);

  enemy.getComponent<MinimapItem>()->hide();  // an enemy's death hides its icon
  parked.setActive(false);
  EXPECT_EQ(m.names(), (std::vector<std::string>{"Player"}));
  enemy.getComponent<MinimapItem>()->show();
  EXPECT_EQ(m.names(), (std::vector<std::string>{"Player", "Enemy"}));

  m.world.destroy(m.player);
  m.world.tick(0.02);
  EXPECT_TRUE(m.map.icons().empty()) << "a destroyed target leaves an empty map";
}

// A goal far off is where the player must steer: it stays on the map, on the edge of the square
// in the direction of the goal, and moves in off the edge once it is within the square.
TEST(Minimap, AGoalBeyondTheMapIsPinnedToTheEdgeInItsDirection) {
  struct Case {
    const char* what;
    Vec3 goal;  // the target stands at the origin facing +z, the range is 50
    bool rotate;
    bool pinned;
    Vec2 position;
  };
  const Case cases[] = {
      {"in range", {10, 0, 20}, false, false, {0.2f, 0.4f}},
      {"far east", {500, 0, 0}, false, true, {1, 0}},
      {"far to the north-east", {300, 0, 150}, false, true, {1, 0.5f}},
      {"far south-west", {-100, 0, -400}, false, true, {-0.25f, -1}},
      {"in a corner, past the range", {45, 0, 45}, false, false, {0.9f, 0.9f}},
      {"far ahead of a target facing east", {0, 0, 900}, true, true, {-1, 0}},
  };
  for (const Case& c : cases) {
    Map m;
    m.map.Range = 50;
    m.map.RotateWithTarget = c.rotate;
    m.map.setTarget(&m.player);
    if (c.rotate) m.player.transform().setRotation(Quat::lookRotation({1, 0, 0}));
    m.item("Goal", c.goal).getComponent<MinimapItem>()->Goal = true;
    m.item("FarEnemy", c.goal);  // the same place, not a goal: only within range
    const auto icons = m.map.icons();
    const auto goal = std::find_if(icons.begin(), icons.end(), [](const Minimap::Icon& i) {
      return i.item->gameObject().name() == "Goal";
    });
    ASSERT_NE(goal, icons.end()) << c.what;
    EXPECT_TRUE(goal->goal) << c.what;
    EXPECT_EQ(goal->pinned, c.pinned) << c.what;
    EXPECT_NEAR(goal->position.x, c.position.x, 1e-4) << c.what;
    EXPECT_NEAR(goal->position.y, c.position.y, 1e-4) << c.what;
    const float metres = std::hypot(c.goal.x, c.goal.z);
    EXPECT_EQ(icons.size(), metres <= 50 ? 2u : 1u) << c.what;
  }
}

TEST(Minimap, AnInactiveOrHiddenGoalShowsNoMarker) {
  Map m;
  m.map.setTarget(&m.player);
  GameObject& first = m.item("FirstGoal", {0, 0, 500});
  GameObject& next = m.item("NextGoal", {500, 0, 0});
  first.getComponent<MinimapItem>()->Goal = true;
  next.getComponent<MinimapItem>()->Goal = true;
  next.setActive(false);  // the next objective's point, not yet open
  EXPECT_EQ(m.names(), (std::vector<std::string>{"FirstGoal"}));
  first.setActive(false);
  next.setActive(true);
  EXPECT_EQ(m.names(), (std::vector<std::string>{"NextGoal"}));
  next.getComponent<MinimapItem>()->hide();
  EXPECT_TRUE(m.map.icons().empty());
}

}  // namespace
}  // namespace lr
