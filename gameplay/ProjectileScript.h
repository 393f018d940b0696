#pragma once
// What a projectile does when it hits something, once: an impact effect where it is, turned
// from world up to impactNormal; a "Destructible" object hit is destroyed; the flying effect
// and its trails are let go to fade (trails 3 s, particle children named "...Trail..." 2 s,
// the flying effect 3 s), the impact clears after 5 s and the projectile goes at once. An
// "Enemy" collider's HealthManager takes one hit; a "Player" collider costs the player 1
// health through the gameplay handler.
//
// At start it makes the flying effect as its child, the trails under that, and a muzzle flash
// where it leaves. Another projectile is not a hit: two shots leaving side by side fly on.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lr {
class GameObject;
}

class ProjectileScript : public lr::Component {
  LR_COMPONENT(ProjectileScript)

 public:
  static constexpr const char* kDestructibleTag = "Destructible";
  static constexpr const char* kEnemyTag = "Enemy";
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kTrailMark = "Trail";
  static constexpr float kPlayerDamage = 1;
  static constexpr float kTrailFade = 3;
  static constexpr float kTrailChildFade = 2;
  static constexpr float kFlyingFade = 3;
  static constexpr float kImpactLife = 5;

  std::string impactParticle;      // template; the spawned impact takes its place
  std::string projectileParticle;  // the flying effect, made as a child at start
  std::string muzzleParticle;      // flash made at start
  std::vector<std::string> trailParticles;
  lr::Vec3 impactNormal = lr::Vec3::up();

  static void describe(lr::TypeBuilder<ProjectileScript>& t);

  void start() override;
  void onCollisionEnter(const lr::Collision& collision) override;

  bool collided() const { return hasCollided; }
  lr::GameObject* flyingEffect() const { return flying_.get(); }
  lr::GameObject* impact() const { return impact_.get(); }

 private:
  void releaseEffects();

  bool hasCollided = false;
  lr::Ref<lr::GameObject> flying_;
  lr::Ref<lr::GameObject> impact_;
};
