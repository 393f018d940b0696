#pragma once
// The handler's small gameplay scene (handler_fixture.h) with every component type registered
// and a scene loader over assets/, so code under test instantiates the real templates
// (projectiles, effects, wrecks) the way a level does. Helpers build ground, walls and
// trigger volumes with real colliders.

#include <string>

#include "gameplay/GameplayComponents.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/kits/register.h"
#include "platform/physics/collider.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/handler_fixture.h"

namespace gameplay_test {

struct AllComponents {
  AllComponents() {
    lr::registerPhysicsComponents(registry);
    lr::registerRenderComponents(registry);
    lr::registerAudioComponents(registry);
    lr::registerUiComponents(registry);
    lr::registerKitComponents(registry);
    registerGameplayComponents(registry);
  }
  lr::ComponentRegistry registry;
};

class LevelTest : public HandlerTest {
 protected:
  LevelTest()
      : loader_(components_.registry, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets")) {}

  // A static box (ground, wall, shoal) centred at `at`.
  lr::GameObject& box(const std::string& name, lr::Vec3 at, lr::Vec3 size, int layer = 0) {
    lr::GameObject& o = make(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<lr::BoxCollider>().size = size;
    return o;
  }
  // A static trigger box tagged `tag`.
  lr::GameObject& volume(const std::string& name, const std::string& tag, lr::Vec3 at,
                         lr::Vec3 size) {
    lr::GameObject& o = box(name, at, size);
    o.setTag(tag);
    o.getComponent<lr::BoxCollider>()->isTrigger = true;
    return o;
  }
  // A dynamic body with a box collider, gravity off unless asked.
  lr::Rigidbody& body(const std::string& name, lr::Vec3 at, lr::Vec3 size, bool gravity = false) {
    lr::GameObject& o = box(name, at, size);
    lr::Rigidbody& rb = o.addComponent<lr::Rigidbody>();
    rb.useGravity = gravity;
    return rb;
  }
  lr::GameObject* instantiate(const std::string& name, lr::Vec3 at = {},
                              lr::Quat rotation = lr::Quat::identity()) {
    return loader_.instantiate(name, at, rotation);
  }

  // The level was lost with this reason (the controller heard it once, status "Loose").
  bool lostWith(int reason) const {
    return GameManager::Instance().GameStatus == GameManager::kLoose &&
           !controller_->checks.empty() && controller_->checks.back() == reason;
  }
  // Objects in the active scene whose name is `name` (alive, shown or not).
  int countNamed(const std::string& name) const {
    int n = 0;
    for (lr::GameObject* r : world_.activeScene().roots()) n += r->name() == name ? 1 : 0;
    return n;
  }

  AllComponents components_;
  lr::SceneLoader loader_;
};

}  // namespace gameplay_test
