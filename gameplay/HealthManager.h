#pragma once
// An enemy's health. Every projectile hit takes `damage` (with the defaults the second hit
// kills). A dying enemy car explodes; one that leaves a wreck (DeiedObj) also counts as a
// kill: its minimap icon goes, the wreck is pushed up by `force`, the gameplay handler's Kills
// rises and its kill check runs, and a car marked level13 completes a task after that. A
// person bleeds on every hit and leaves its body when it dies. Cars without a wreck and
// people die without counting.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lr {
class GameObject;
class Image;
class Rigidbody;
}  // namespace lr

class HealthManager : public lr::Component {
  LR_COMPONENT(HealthManager)

 public:
  static constexpr float kFullHealth = 100;

  float Health = kFullHealth;
  float damage = 50;
  bool EnemyPlayer = false;  // a person: blood on every hit
  bool EnemyCar = false;     // a vehicle: explosion, and a kill when it leaves a wreck
  std::string ExplosionParticles;
  std::string BloodParticles;
  std::string DeiedObj;          // wreck or body left at death; may be empty
  lr::Ref<lr::Rigidbody> RB;     // kept for the scene
  float force = 0;               // push given to the wreck along the enemy's up
  lr::Ref<lr::GameObject> _obj;  // the last wreck spawned
  lr::Ref<lr::Image> HealthBar;
  bool level13 = false;  // this car's death also completes a task

  static void describe(lr::TypeBuilder<HealthManager>& t);

  // One projectile hit. An enemy already dying (destroyed this frame) takes no more.
  void Takedamage();

 private:
  void carDies();
  void personHit();
  lr::GameObject* spawnAtEnemy(const std::string& name, bool withRotation);
};
