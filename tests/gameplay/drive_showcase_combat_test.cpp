// The driving test ground's combat and harbour, loaded from assets/ and played headless: taps
// on an enemy through the pointer router destroy it, the turret near the start fires at the
// car, and the ship sails from its start to the pier on the stick.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/GunShootAI.h"
#include "gameplay/ShipController.h"
#include "gameplay/TouchShoot.h"
#include "platform/kits/player_controls.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"
#include "tests/gameplay/level_fixture.h"

namespace gameplay_test {
namespace {

constexpr lr::Vec2 kScreen{1280, 720};

class DriveShowcaseCombat : public GameplayTest {
 protected:
  // Plays the shipped scene instead of building one, and turns every report of the loader into a
  // test failure. The half second lets the scene's components start before a test looks at them.
  DriveShowcaseCombat() {
    auto result = loader_.loadInto("scenes/DriveShowcase.json", world_.activeScene(), world_);
    EXPECT_TRUE(result.loaded) << result.error;
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    advance(0.5);
  }
  lr::Vec2 screenPointOf(const lr::GameObject& o, float above) const {
    const lr::Camera* camera = lr::Camera::main(world_);
    const lr::Vec3 p =
        camera->worldToScreenPoint(o.transform().position() + lr::Vec3{0, above, 0}, kScreen);
    return {p.x, p.y};
  }
  // Runs 0.2 s after the release, so the guns can turn and the shots fly before the next tap.
  void tap(lr::Vec2 at) {
    lr::PointerRouter& router = lr::PointerRouter::get(world_);
    router.press({1, at, kScreen});
    world_.tick(0.01);
    router.release({1, at, kScreen});
    advance(0.2);
  }

  // Must be declared before loader_, which is constructed from its registry.
  AllComponents components_;
  lr::SceneLoader loader_{components_.registry,
                          lr::Resources(std::string(LR_SOURCE_DIR) + "/assets")};
};

TEST_F(DriveShowcaseCombat, TapsOnAnEnemyCarBlowItUp) {
  lr::Ref<lr::GameObject> car = world_.find("EnemyCar2");
  ASSERT_TRUE(car.alive());
  const auto* shoot = world_.find("TouchShoot")->getComponent<TouchShoot>();
  // The screen point is computed anew for each tap because car and camera may have moved, and the
  // loop stops before it would use a destroyed car.
  for (int i = 0; i < 10 && car.alive(); ++i) tap(screenPointOf(*car, 0.6f));
  EXPECT_GE(shoot->shots(), 1);
  // Shots already in the air may still have to land.
  advance(2);
  EXPECT_FALSE(car.alive());
  EXPECT_NE(world_.find("EnemyCarWreck"), nullptr);
}

TEST_F(DriveShowcaseCombat, TheTurretNearTheStartFiresAtTheCar) {
  const auto* gun = world_.find("EnemyGun0/Range")->getComponent<GunShootAI>();
  advance(3);
  EXPECT_GE(gun->shots(), 2);
  EXPECT_EQ(gun->Enemy.get(), world_.find("PlayerCar"));
}

TEST_F(DriveShowcaseCombat, TheShipSailsToThePier) {
  world_.find("Players")->getComponent<lr::PlayerSwitch>()->Select(2);
  lr::GameObject* ship = world_.find("ShipPlayer");
  ASSERT_NE(ship, nullptr);
  // Holds the stick forward for the whole voyage.
  input_.setAxisOverride("Vertical", 1);
  // Gives the ship up to 60 s of game time; being switched off is the sign that it has arrived.
  for (int i = 0; i < 6000 && ship->activeSelf(); ++i) world_.tick(0.01);
  EXPECT_FALSE(ship->activeSelf()) << "it reached the pier and was put away";
  // The position can still be read because the ship is only inactive, not destroyed.
  EXPECT_GT(ship->transform().position().z, 140);
  EXPECT_FALSE(ship->getComponent<ShipController>()->blocked());
}

}  // namespace
}  // namespace gameplay_test
