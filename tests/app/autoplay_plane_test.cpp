// The bot's pilot flies the plane from a standing start on the runway to a landing point off
// to one side, on the player's stick and throttle keys only, and comes down into it without a
// crash: the landing point reports the task done.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/autoplay/level_bot.h"
#include "core/GameManager.h"
#include "gameplay/PlaneParkPoint.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/plane_controller.h"
#include "platform/kits/player_controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::test {
namespace {

class AutoplayPlaneTest : public ::testing::Test {
 protected:
  AutoplayPlaneTest() {
    GameObject& ground = world_.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {8000, 1, 8000};
  }

  // A 1000 kg plane on its gear at the origin, nose along +z, with the player's controls.
  PlaneController& plane() {
    GameObject& o = world_.createObject("Plane");
    o.setTag("Player");
    o.transform().setPosition({0, 0.5f, 0});
    auto& fuselage = o.addComponent<BoxCollider>();
    fuselage.size = {1.2f, 0.9f, 7};
    fuselage.center = {0, 0.75f, 0};
    auto& wing = o.addComponent<BoxCollider>();
    wing.size = {10, 0.15f, 1.6f};
    wing.center = {0, 1.0f, 0.2f};
    o.addComponent<Rigidbody>().mass = 1000;
    auto& p = o.addComponent<PlaneController>();
    o.addComponent<PlayerControls>();
    return p;
  }

  void landingPoint(Vec3 at, Vec3 size) {
    GameObject& o = world_.createObject("LandingPoint");
    o.transform().setPosition(at);
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    o.addComponent<PlaneParkPoint>().carparking = false;
  }

  World world_;
  PhysicsSystem physics_{world_};
  Input input_{world_};
};

TEST_F(AutoplayPlaneTest, TakesOffTurnsOntoTheLandingPointAndComesDownIntoIt) {
  struct Case {
    const char* name;
    Vec3 at;
  };
  const Case cases[] = {
      {"ahead and to the right", {400, 2, 1800}},
      {"behind, to the left", {-600, 2, -900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (GameObject* o : world_.findAllWithTag("Player")) world_.destroy(*o);
    if (GameObject* old = world_.find("LandingPoint")) world_.destroy(*old);
    world_.tick(0.02);
    PlaneController& p = plane();
    landingPoint(c.at, {40, 4, 80});
    const CurrentWorldScope in(world_);
    GameManager::Instance().Objectives = 1;
    GameManager::Instance().GameStatus.clear();
    autoplay::LevelBot bot(world_, input_, [] { return Vec2{1280, 720}; });
    float highest = 0;
    double t = 0;
    for (; t < 240 && GameManager::Instance().Objectives > 0; t += 0.02) {
      bot.act();
      world_.tick(0.02);
      highest = std::max(highest, p.transform().position().y);
      ASSERT_FALSE(p.crashed()) << "at " << t << " s, " << p.airspeed() << " m/s";
    }
    EXPECT_EQ(GameManager::Instance().Objectives, 0) << "not down after " << t << " s";
    EXPECT_GT(highest, 20) << "it flew there, rather than taxiing";
  }
}

}  // namespace
}  // namespace lr::test
