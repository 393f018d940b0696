// Tap-to-shoot in the repository's gameplay scene, started headless for every mode on every
// tap-to-shoot level: the shot's ray leaves the camera that is drawn, and a tap on an enemy
// car in view, however far, fires, and the projectiles reach it and hurt it.

#include <gtest/gtest.h>

#include <tuple>

#include "gameplay/HealthManager.h"
#include "gameplay/TouchShoot.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"
#include "tests/gameplay/gameplay_scene_fixture.h"

namespace gameplay_test {
namespace {

class TapShootScene : public GameplaySceneTest,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {};

// The first enemy whose centre a ray from `camera` reaches unblocked and a shot from `muzzle`
// could reach in a straight line (the gun sits lower than the camera: a ramp ahead may hide
// the target from it), or nullptr.
lr::GameObject* enemyInView(const lr::World& world, const lr::Camera& camera,
                            const lr::GameObject& muzzle, lr::Vec2 screen, lr::Vec2& at) {
  const lr::PhysicsSystem* physics = lr::PhysicsSystem::of(world);
  for (lr::GameObject* e : world.findAllWithTag(TouchShoot::kEnemyTag)) {
    if (!e->getComponent<HealthManager>()) continue;
    const lr::Vec3 aim = e->transform().position() + lr::Vec3{0, 0.7f, 0};
    const lr::Vec3 s = camera.worldToScreenPoint(aim, screen);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) continue;
    const auto seen = physics->raycast(camera.screenPointToRay({s.x, s.y}, screen));
    if (!seen || &seen->gameObject() != e) continue;
    const lr::Vec3 from = muzzle.transform().position();
    const auto line = physics->sphereCast(from, 0.2f, aim - from, (aim - from).length());
    if (!line || &line->collider->gameObject() != e) continue;
    at = {s.x, s.y};
    return e;
  }
  return nullptr;
}

TEST_P(TapShootScene, ShotsLeaveTheDrawnCameraAndReachAnEnemyInView) {
  const auto [mode, level] = GetParam();
  start(mode, level);
  TouchShoot* shoot = nullptr;
  for (int i = 0; i < 3000 && !shoot; ++i) {  // the opening and the instruction come first
    world_.tick(0.02);
    shoot = world_.findObjectOfType<TouchShoot>();
  }
  ASSERT_NE(shoot, nullptr) << "tap-to-shoot never came on";
  world_.tick(0.02);
  const lr::Camera* drawn = lr::Camera::main(world_);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(shoot->cam.get(), drawn);

  const lr::Vec2 screen = input_.screenSize();
  lr::Vec2 at;
  // Both guns fire; the one on the vehicle the level shows is the one a player sees.
  const lr::GameObject* muzzle = shoot->Point.get() && shoot->Point->activeInHierarchy()
                                     ? shoot->Point.get()
                                     : shoot->Mode2Point.get();
  ASSERT_NE(muzzle, nullptr);
  ASSERT_TRUE(muzzle->activeInHierarchy());
  lr::GameObject* enemy = enemyInView(world_, *drawn, *muzzle, screen, at);
  // Level 2 opens on its enemies down the street; elsewhere they may be round a corner.
  if (level == 2) {
    ASSERT_NE(enemy, nullptr) << "no enemy in view at the start of level 2";
  }
  if (!enemy) return;
  const float depth = (enemy->transform().position() - drawn->transform().position()).length();
  const lr::Ref<lr::GameObject> target = enemy;
  HealthManager* health = enemy->getComponent<HealthManager>();
  lr::PointerRouter& router = lr::PointerRouter::get(world_);
  bool hurt = false;
  for (int frame = 0; frame < 240 && !hurt; ++frame) {  // 4 s at 60 frames a second
    if (frame % 15 == 0) router.press({1, at, screen});
    world_.tick(1.0 / 60);
    if (frame % 15 == 0) router.release({1, at, screen});
    hurt = !target.alive() || target->destroyed() || health->Health < HealthManager::kFullHealth;
  }
  EXPECT_GT(shoot->shots(), 0);
  EXPECT_TRUE(hurt) << enemy->path() << " at " << depth << " m was tapped " << shoot->shots()
                    << " times and not hurt within 4 s";
}

INSTANTIATE_TEST_SUITE_P(TapLevels, TapShootScene,
                         ::testing::Combine(::testing::Range(0, 6),
                                            ::testing::ValuesIn(kTapToShootLevels)),
                         pairName);

}  // namespace
}  // namespace gameplay_test
