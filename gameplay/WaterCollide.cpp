/*
 * Loses the level when the touching object, or the one carrying its rigidbody, has the player's
 * tag or the losing layer; other contacts are ignored.
 */
#include "gameplay/WaterCollide.h"

#include "core/GameManager.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {
bool loses(const lr::GameObject& o) {
  return o.compareTag(WaterCollide::kPlayerTag) || o.layer() == WaterCollide::kLosingLayer;
}
}  // namespace

void WaterCollide::onCollisionEnter(const lr::Collision& collision) {
  const lr::Rigidbody* body = collision.rigidbody();
  if (loses(collision.gameObject()) || (body && loses(body->gameObject())))
    GameManager::Instance().GameLoose(kReason);
}
