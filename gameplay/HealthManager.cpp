/*
 * Takedamage is the way in for a hit: it lowers Health, refreshes the bar, then hands over to
 * carDies or personHit according to the EnemyCar and EnemyPlayer flags. Both death paths place
 * what they leave behind through spawnAtEnemy and then destroy the object, and that destroyed
 * state is what turns later hits away.
 */
#include "gameplay/HealthManager.h"

#include "core/GameManager.h"
#include "gameplay/GameplayHandler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/kits/minimap.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/graphics.h"

void HealthManager::describe(lr::TypeBuilder<HealthManager>& t) {
  t.field("Health", &HealthManager::Health);
  t.field("damage", &HealthManager::damage);
  t.field("EnemyPlayer", &HealthManager::EnemyPlayer);
  t.field("EnemyCar", &HealthManager::EnemyCar);
  t.field("ExplosionParticles", &HealthManager::ExplosionParticles);
  t.field("BloodParticles", &HealthManager::BloodParticles);
  t.field("DeiedObj", &HealthManager::DeiedObj);
  t.field("RB", &HealthManager::RB);
  t.field("force", &HealthManager::force);
  t.state("_obj", &HealthManager::_obj);
  t.field("HealthBar", &HealthManager::HealthBar);
  t.field("level13", &HealthManager::level13);
  t.method("Takedamage", &HealthManager::Takedamage);
}

void HealthManager::Takedamage() {
  // Two projectiles can land in one physics step; the first kill must be the only one.
  if (gameObject().destroyed()) return;
  // With the defaults Health goes 100, 50, 0 and the bar fill 0.5, then 0. Health is not clamped
  // and may drop below 0, so the death tests compare with <= 0.
  Health -= damage;
  if (lr::Image* bar = HealthBar.get()) bar->setFillAmount(Health / kFullHealth);
  if (EnemyCar && Health <= 0) carDies();
  // The flags are tested independently. If both are set, a lethal hit has already destroyed the
  // object in carDies, and personHit then adds only blood.
  if (EnemyPlayer) personHit();
}

void HealthManager::carDies() {
  spawnAtEnemy(ExplosionParticles, true);
  if (!DeiedObj.empty()) {
    if (auto* icon = gameObject().getComponentInChildren<lr::MinimapItem>(true)) icon->hide();
    _obj = spawnAtEnemy(DeiedObj, true);
    // The push needs both a spawned wreck and a Rigidbody on it; the kill below counts without
    // either.
    if (lr::GameObject* wreck = _obj.get())
      if (auto* body = wreck->getComponent<lr::Rigidbody>())
        body->addForce(transform().up() * force, lr::ForceMode::Impulse);
    if (GameplayHandler* handler = GameplayHandler::Instance.get()) {
      // The count rises first so that levelCheck runs with this kill included.
      handler->Kills += 1;
      handler->levelCheck();
    } else {
      lr::Log::warning(gameObject().path() + ": no gameplay handler to count the kill");
    }
    if (level13) GameManager::Instance().TaskComplete();
  }
  world().destroy(gameObject());
}

void HealthManager::personHit() {
  spawnAtEnemy(BloodParticles, false);
  if (Health > 0 || gameObject().destroyed()) return;
  spawnAtEnemy(DeiedObj, true);
  world().destroy(gameObject());
}

lr::GameObject* HealthManager::spawnAtEnemy(const std::string& name, bool withRotation) {
  // An empty name means the effect is not wanted; callers get null and carry on.
  if (name.empty()) return nullptr;
  const lr::Transform& t = transform();
  return lr::instantiate(name, t.position(), withRotation ? t.rotation() : lr::Quat::identity());
}
