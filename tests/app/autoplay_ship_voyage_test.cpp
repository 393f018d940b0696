// The bot takes the player's boat to its goal on the "Vertical" and "Horizontal" axes alone:
// the boat's own controller reads them through the player's controls, turns onto a goal that
// lies behind it off to the side, and the goal's "Stop" volume completes the task.

#include <gtest/gtest.h>

#include "app/autoplay/level_bot.h"
#include "core/GameManager.h"
#include "gameplay/Ship.h"
#include "gameplay/ShipController.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/player_controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::test {
namespace {

TEST(AutoplayShipVoyage, SailsTheBoatIntoItsGoalOnThePlayersAxes) {
  World world;
  PhysicsSystem physics(world);
  Input input(world);
  GameObject& boat = world.createObject("ShipPlayer");
  boat.setTag("Player");
  boat.addComponent<BoxCollider>().size = {2.5f, 1.5f, 9};
  auto& body = boat.addComponent<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& ship = boat.addComponent<ShipController>();
  ship.controlledByInput = true;
  boat.addComponent<PlayerControls>();
  boat.addComponent<Ship>();
  GameObject& goal = world.createObject("ShipGoal");
  goal.setTag("Stop");
  goal.transform().setPosition({120, 0, -60});
  auto& volume = goal.addComponent<BoxCollider>();
  volume.size = {20, 6, 20};
  volume.isTrigger = true;

  const CurrentWorldScope in(world);
  GameManager::Instance().Objectives = 1;
  autoplay::LevelBot bot(world, input, [] { return Vec2{1280, 720}; });
  double t = 0;
  for (; t < 240 && GameManager::Instance().Objectives > 0; t += 0.02) {
    bot.act();
    world.tick(0.02);
  }
  EXPECT_EQ(bot.view().craft, autoplay::Craft::Ship);
  EXPECT_EQ(GameManager::Instance().Objectives, 0)
      << "not there after " << t << " s, at " << boat.transform().position().x << ", "
      << boat.transform().position().z;
}

}  // namespace
}  // namespace lr::test
