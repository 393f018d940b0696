#pragma once
// The repository's gameplay scene, loaded from assets/ and started headless for one mode and
// level, with the handler and the level controller it holds.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "core/CoreComponents.h"
#include "core/GameManager.h"
#include "core/ZKR_GameController.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayHandler.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/kits/register.h"
#include "platform/physics/register.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/expected_player.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {

// The levels whose player shoots by tapping, written out here rather than asked of the code.
inline constexpr std::array<int, 8> kTapToShootLevels{2, 4, 6, 9, 11, 12, 13, 15};
inline bool tapToShoot(int level) {
  for (int l : kTapToShootLevels)
    if (l == level) return true;
  return false;
}

// Readable test names for (mode, level) parameters: "mode3_level5".
inline std::string pairName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return "mode" + std::to_string(std::get<0>(info.param)) + "_level" +
         std::to_string(std::get<1>(info.param));
}

class GameplaySceneTest : public GameplayTest {
 protected:
  GameplaySceneTest() {
    lr::registerPhysicsComponents(registry_);
    lr::registerRenderComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerUiComponents(registry_);
    lr::registerKitComponents(registry_);
    registerCoreComponents(registry_);
    registerGameplayComponents(registry_);
  }

  // Loads the scene for the pair and runs its first two frames: the scene start, then the
  // end of frame that removes the other levels.
  void start(int mode, int level) {
    setLevel(mode, level);
    GameManager::Instance().Initialized = true;
    GameManager::Instance().CurrentPlayer = 0;  // the garage's first vehicle, open in a new game
    // Kept for the test: what the level spawns (projectiles, wrecks, effects) comes from it.
    loader_ = std::make_unique<lr::SceneLoader>(
        registry_, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets"));
    auto result = loader_->loadInto("scenes/GamePlay.json", world_.activeScene(), world_);
    ASSERT_TRUE(result.loaded) << result.error;
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
    world_.tick(0.01);
    world_.tick(0.01);
    handler_ = GameplayHandler::Instance.get();
    ASSERT_NE(handler_, nullptr);
    controller_ = world_.findObjectOfType<ZKR_GameController>();
    ASSERT_NE(controller_, nullptr);
  }

  lr::GameObject* playerObject(int mode, Player p) const {
    const GameplayHandler& h = *handler_;
    switch (p) {
      case Player::First:
        return h.vehicleSet(mode).at(0).get();
      case Player::Second:
        return h.vehicleSet(mode).at(1).get();
      case Player::Plane:
        return h.planeOf(mode).get();
      case Player::Ship:
        return h.ShipPlayer.get();
    }
    return nullptr;
  }

  lr::ComponentRegistry registry_;
  std::unique_ptr<lr::SceneLoader> loader_;
  GameplayHandler* handler_ = nullptr;
  ZKR_GameController* controller_ = nullptr;
};

}  // namespace gameplay_test
