/*
 * Turns a press on an enemy into one shot from both guns and keeps the crosshair under the
 * pointer. The crosshair is placed before the camera and press checks, so it follows the pointer
 * on frames without a shot too. Those checks then leave early one by one, and only a ray that hits
 * an enemy reaches the guns, the sound and the count.
 */
#include "gameplay/TouchShoot.h"

#include "gameplay/LookAt.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

void TouchShoot::describe(lr::TypeBuilder<TouchShoot>& t) {
  t.field("look", &TouchShoot::look);
  t.field("Mode2look", &TouchShoot::Mode2look);
  t.field("Bullet", &TouchShoot::Bullet);
  t.field("Point", &TouchShoot::Point);
  t.field("Mode2Point", &TouchShoot::Mode2Point);
  t.field("cam", &TouchShoot::cam);
  t.field("source", &TouchShoot::source);
  t.field("Clip", &TouchShoot::Clip);
  t.field("Crosshair", &TouchShoot::Crosshair);
  t.state("Shots", &TouchShoot::shots_);
}

void TouchShoot::start() {
  const lr::GameObject* camera = world().findWithTag(kCameraTag);
  // Replaces whatever cam held before. Without a tagged camera it ends up empty, and update()
  // stops before casting a ray.
  cam = camera ? camera->getComponent<lr::Camera>() : nullptr;
}

void TouchShoot::onEnable() { showCrosshair(true); }
void TouchShoot::onDisable() { showCrosshair(false); }

void TouchShoot::update() {
  const lr::Input* in = lr::Input::of(world());
  if (!in) return;
  placeCrosshair(in->pointerPosition(), in->screenSize());

  const lr::Camera* camera = cam.get();
  if (!camera) return;
  const lr::PointerState primary = in->pointer(in->primaryPointer());
  if (!primary.down) return;
  const lr::PhysicsSystem* physics = lr::PhysicsSystem::of(world());
  if (!physics) return;
  const auto hit = physics->raycast(camera->screenPointToRay(primary.position, in->screenSize()));
  if (!hit || !hit->gameObject().compareTag(kEnemyTag)) return;

  const lr::GameObject& target = hit->gameObject();
  // The guns turn before the shots because fireFrom() copies the muzzle's rotation at that moment;
  // a muzzle mounted on its gun thus includes this step.
  if (LookAt* gun = look.get()) gun->LookAtCustom(kLookSpeed, &target);
  if (LookAt* gun = Mode2look.get()) gun->LookAtCustom(kLookSpeed, &target);
  fireFrom(Point);
  fireFrom(Mode2Point);
  if (lr::AudioSource* s = source.get(); s && !Clip.empty()) s->playOneShot(Clip);
  // Counts the tap, not the projectiles: two muzzles firing still add one.
  ++shots_;
}

void TouchShoot::fireFrom(const lr::Ref<lr::GameObject>& muzzle) {
  // The muzzle of the gun not in use is hidden with its vehicle; it still fires, as designed.
  if (const lr::GameObject* m = muzzle.get())
    lr::instantiate(Bullet, m->transform().position(), m->transform().rotation());
}

void TouchShoot::showCrosshair(bool shown) {
  lr::RectTransform* rect = Crosshair.get();
  if (!rect) return;
  rect->gameObject().setActive(shown);
  // An aim mark must never take the click it aims.
  if (auto* image = rect->gameObject().getComponent<lr::Image>()) image->RaycastTarget = false;
}

void TouchShoot::placeCrosshair(lr::Vec2 pointer, lr::Vec2 screen) {
  lr::RectTransform* rect = Crosshair.get();
  if (!rect) return;
  const lr::Canvas* canvas = lr::canvasOf(rect->gameObject());
  // Pointer pixels become canvas units: at scale 2, (800, 600) lands at (400, 300). A scale of
  // zero or less is treated as 1, which avoids dividing by zero.
  const float scale = canvas ? canvas->scaleFactor(screen) : 1.0f;
  rect->AnchorMin = rect->AnchorMax = {0, 0};
  rect->AnchoredPosition = pointer * (scale > 0 ? 1 / scale : 1.0f);
}
