/*
 * start builds the effects and keeps the flying one in flying_; onCollisionEnter later spends the
 * projectile on its first accepted hit. That hit runs in a fixed order: impact effect, release of
 * the flying effects, destruction of the projectile, then damage to an enemy or the player.
 * hasCollided makes the sequence run once, even when several contacts arrive together.
 */
#include "gameplay/ProjectileScript.h"

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/GameplayHandler.h"
#include "gameplay/HealthManager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/kits/particles.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"

namespace {

// The rotation that turns `from` onto `to` (both non-zero) the short way.
lr::Quat fromToRotation(lr::Vec3 from, lr::Vec3 to) {
  // Unit vectors make the parallel test below independent of the input lengths.
  const lr::Vec3 a = from.normalized();
  const lr::Vec3 b = to.normalized();
  const lr::Vec3 axis = lr::cross(a, b);
  // Parallel and opposite vectors both give a cross product near zero, so there is no usable axis;
  // the sign of the dot product tells them apart. The default normal, up, ends here with no turn.
  if (axis.sqrLength() < 1e-12f) {
    if (lr::dot(a, b) > 0) return lr::Quat::identity();
    // Opposite: half a turn about any axis square to `from`.
    const lr::Vec3 side = std::fabs(a.x) < 0.9f ? lr::Vec3::right() : lr::Vec3::forward();
    // The helper vector must not lie along `from`, or this product would vanish too. For up, a.x
    // is 0, so right is used.
    return lr::Quat::angleAxis(180, lr::cross(a, side));
  }
  return lr::Quat::angleAxis(lr::angle(a, b), axis);
}

lr::GameObject* spawn(const std::string& name, lr::Vec3 at, lr::Quat rotation,
                      lr::GameObject* parent = nullptr) {
  return name.empty() ? nullptr : lr::instantiate(name, at, rotation, parent);
}

}  // namespace

void ProjectileScript::describe(lr::TypeBuilder<ProjectileScript>& t) {
  t.field("impactParticle", &ProjectileScript::impactParticle);
  t.field("projectileParticle", &ProjectileScript::projectileParticle);
  t.field("muzzleParticle", &ProjectileScript::muzzleParticle);
  t.field("trailParticles", &ProjectileScript::trailParticles);
  t.field("impactNormal", &ProjectileScript::impactNormal);
  t.state("hasCollided", &ProjectileScript::hasCollided);
}

void ProjectileScript::start() {
  const lr::Vec3 at = transform().position();
  const lr::Quat rotation = transform().rotation();
  // As a child, the effect travels with the projectile, and the trails travel under it. Without a
  // flying effect no trails are made.
  flying_ = spawn(projectileParticle, at, rotation, &gameObject());
  if (lr::GameObject* flying = flying_.get())
    for (const std::string& trail : trailParticles) spawn(trail, at, rotation, flying);
  // No parent is given, so the flash stays where the shot left.
  spawn(muzzleParticle, at, rotation);
}

void ProjectileScript::onCollisionEnter(const lr::Collision& collision) {
  if (hasCollided || gameObject().destroyed()) return;
  lr::GameObject& hit = collision.gameObject();
  // Searching the parents also recognises a collider on a child of another projectile. Returning
  // before hasCollided is set keeps this shot live for a real hit.
  if (hit.getComponentInParent<ProjectileScript>()) return;
  hasCollided = true;

  // A zero normal has no direction and fromToRotation needs one, so up stands in.
  const lr::Vec3 normal = impactNormal.sqrLength() > 0 ? impactNormal : lr::Vec3::up();
  impact_ = spawn(impactParticle, transform().position(), fromToRotation(lr::Vec3::up(), normal));
  if (lr::GameObject* impact = impact_.get()) {
    // A timer already on the effect is reused, and restarting it makes kImpactLife count from this
    // hit.
    lr::EffectTimer* timer = impact->getComponent<lr::EffectTimer>();
    if (!timer) timer = &impact->addComponent<lr::EffectTimer>();
    timer->restart(kImpactLife);
  }
  if (hit.compareTag(kDestructibleTag)) world().destroy(hit);
  // This must precede destroying the projectile, since the flying effect is its child and would go
  // with it.
  releaseEffects();
  world().destroy(gameObject());

  if (hit.compareTag(kEnemyTag)) {
    if (HealthManager* health = hit.getComponent<HealthManager>())
      health->Takedamage();
    else
      lr::Log::error(hit.path() + ": an \"Enemy\" collider without a HealthManager was hit");
  }
  if (hit.compareTag(kPlayerTag))
    if (GameplayHandler* handler = GameplayHandler::Instance.get())
      handler->Takedamage(kPlayerDamage);
}

void ProjectileScript::releaseEffects() {
  lr::GameObject* flying = flying_.get();
  if (!flying) return;
  // Children are let go before their parent, which would otherwise take them along.
  const std::vector<lr::GameObject*> children = flying->children();
  // The loop walks a local copy of the child list because letting a child go can change the
  // parent's own list.
  for (lr::GameObject* child : children) {
    bool authoredTrail = false;
    for (const std::string& trail : trailParticles) authoredTrail |= child->name() == trail;
    // An exact match with a trailParticles entry wins over the name mark: a listed "SmokeTrail"
    // fades for 3 s, an unlisted one for 2 s. Other children stay with the flying effect.
    if (authoredTrail)
      lr::releaseEffect(*child, kTrailFade);
    else if (child->name().find(kTrailMark) != std::string::npos)
      lr::releaseEffect(*child, kTrailChildFade);
  }
  lr::releaseEffect(*flying, kFlyingFade);
}
