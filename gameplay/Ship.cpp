/*
 * A trigger entry settles the outcome with GameManager at once, while hiding the object waits for
 * the invoked Delay.
 */
#include "gameplay/Ship.h"

#include "core/GameManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

void Ship::onTriggerEnter(lr::Collider& other) {
  const lr::GameObject& volume = other.gameObject();
  if (volume.compareTag(kStopTag)) {
    // Hiding is scheduled before the Rigidbody lookup, so a missing body is logged but the object
    // still disappears and the task still completes.
    invoke("Delay", kStopHide);
    if (lr::Rigidbody* body = gameObject().getComponent<lr::Rigidbody>())
      body->setKinematic(true);
    else
      lr::Log::error(gameObject().path() + ": Ship needs a Rigidbody on its object");
    GameManager::Instance().TaskComplete();
  }
  if (volume.compareTag(kFinishTag) && plane) {
    GameManager::Instance().GameLoose(0);
    invoke("Delay", kFinishHide);
  }
}

void Ship::Delay() { gameObject().setActive(false); }
