#pragma once
// The repository's gameplay scene, loaded from assets/ and started headless for one mode and
// level, with the handler and the level controller it holds.

#include <gtest/gtest.h>

#include <string>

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
inline bool tapToShoot(int level) {
  for (int l : {2, 4, 6, 9, 11, 12, 13, 15})
    if (l == level) return true;
  return false;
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
    lr::SceneLoader loader(registry_, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets"));
    auto result = loader.loadInto("scenes/GamePlay.json", world_.activeScene(), world_);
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
  GameplayHandler* handler_ = nullptr;
  ZKR_GameController* controller_ = nullptr;
};

}  // namespace gameplay_test
