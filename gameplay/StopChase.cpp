#include "gameplay/StopChase.h"

#include "core/GameManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/kits/ai_driver.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {

// Switches off the AI driver of the enemy the collider belongs to (on its object or above);
// false, with an error line, when it has none.
bool stopDriver(const lr::Collider& enemy) {
  if (auto* ai = enemy.gameObject().getComponentInParent<lr::AIDriver>()) {
    ai->setEnabled(false);
    return true;
  }
  lr::Log::error(enemy.gameObject().path() +
                 ": an \"Enemy\" without an AIDriver entered a trigger");
  return false;
}

}  // namespace

void StopChase::onTriggerEnter(lr::Collider& other) {
  if (!other.gameObject().compareTag(kEnemyTag)) return;
  stopDriver(other);
  GameManager::Instance().GameLoose(0);
}

void Level2::onTriggerEnter(lr::Collider& other) {
  if (!other.gameObject().compareTag(StopChase::kEnemyTag)) return;
  stopDriver(other);
  if (lr::Rigidbody* body = other.attachedRigidbody())
    body->setVelocity({0, 0, 0});
  else
    lr::Log::error(other.gameObject().path() +
                   ": an \"Enemy\" without a Rigidbody entered a trigger");
}
