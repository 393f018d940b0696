#pragma once
// An enemy gun. While a "Player" collider is inside its trigger it turns GunObj to face that
// target every frame and fires Bullet from ShootPoint every shootTime seconds. Each enter
// starts its own shooting routine; the frame after the target leaves (or is destroyed) every
// routine of the gun stops, a shot that was waiting included.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace lr {
class AudioSource;
class GameObject;
}  // namespace lr

class GunShootAI : public lr::Component {
  LR_COMPONENT(GunShootAI)

 public:
  static constexpr const char* kPlayerTag = "Player";

  lr::Ref<lr::GameObject> Enemy;  // the current target; empty while nobody is in range
  std::string Bullet;             // projectile template
  lr::Ref<lr::GameObject> ShootPoint;
  float shootTime = 1;  // seconds between shots
  lr::Ref<lr::GameObject> GunObj;
  lr::Ref<lr::AudioSource> Source;
  std::string Clip;

  static void describe(lr::TypeBuilder<GunShootAI>& t);

  void update() override;
  void onTriggerEnter(lr::Collider& other) override;
  void onTriggerExit(lr::Collider& other) override;

  // Shots fired so far (for the level's tuning and tests).
  int shots() const { return shots_; }

 private:
  lr::Routine StartShooting();
  void fire();

  int shots_ = 0;
};
