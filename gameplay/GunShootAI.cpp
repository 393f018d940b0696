/*
 * Enemy links the callbacks to the shooting: onTriggerEnter stores the target and starts
 * StartShooting, and update turns GunObj while the reference resolves. The firing loop never looks
 * at Enemy itself, so it relies on update to end it once the reference is empty.
 */
#include "gameplay/GunShootAI.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"

void GunShootAI::describe(lr::TypeBuilder<GunShootAI>& t) {
  t.field("Enemy", &GunShootAI::Enemy);
  t.field("Bullet", &GunShootAI::Bullet);
  t.field("ShootPoint", &GunShootAI::ShootPoint);
  t.field("shootTime", &GunShootAI::shootTime);
  t.field("GunObj", &GunShootAI::GunObj);
  t.field("Source", &GunShootAI::Source);
  t.field("Clip", &GunShootAI::Clip);
  t.state("Shots", &GunShootAI::shots_);
}

void GunShootAI::onTriggerEnter(lr::Collider& other) {
  if (!other.gameObject().compareTag(kPlayerTag)) return;
  Enemy = &other.gameObject();
  startRoutine(StartShooting());
}

void GunShootAI::onTriggerExit(lr::Collider& other) {
  if (other.gameObject().compareTag(kPlayerTag)) Enemy = nullptr;
}

void GunShootAI::update() {
  const lr::GameObject* target = Enemy.get();
  if (!target) {
    stopAllRoutines();
    return;
  }
  if (lr::GameObject* gun = GunObj.get()) gun->transform().lookAt(target->transform().position());
}

lr::Routine GunShootAI::StartShooting() {
  for (;;) {
    // Firing comes before the wait, so with shootTime 1 the shots fall about 0, 1 and 2 s after
    // the routine begins.
    fire();
    co_await lr::wait(shootTime);
  }
}

void GunShootAI::fire() {
  // Without a ShootPoint nothing is spawned or counted, yet the sound below still plays.
  if (const lr::GameObject* muzzle = ShootPoint.get()) {
    lr::instantiate(Bullet, muzzle->transform().position(), muzzle->transform().rotation());
    ++shots_;
  }
  if (lr::AudioSource* s = Source.get(); s && !Clip.empty()) s->playOneShot(Clip);
}
