#include "gameplay/ShipController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/ui/controls.h"

namespace {
// Linear interpolation with t held to 0..1, as every smoothing step of the boat uses it.
float lerpClamped(float a, float b, float t) { return lr::lerp(a, b, lr::clamp01(t)); }
}  // namespace

void ShipController::describe(lr::TypeBuilder<ShipController>& t) {
  t.inherit<lr::Vehicle>();
  t.field("controlledByInput", &ShipController::controlledByInput);
  t.field("raycastPoints", &ShipController::raycastPoints);
  t.field("raycastMask", &ShipController::raycastMask);
  t.field("maxMovementSpeed", &ShipController::maxMovementSpeed);
  t.field("maxTurningSpeed", &ShipController::maxTurningSpeed);
  t.field("BoatEngine", &ShipController::BoatEngine);
  t.field("Throttle", &ShipController::Throttle);
  t.field("handle", &ShipController::handle);
  t.state("mInput", &ShipController::mInput);
  t.state("mSpeed", &ShipController::mSpeed);
  t.state("mSteering", &ShipController::mSteering);
  t.state("mTargetSpeed", &ShipController::mTargetSpeed);
  t.state("mTargetSteering", &ShipController::mTargetSteering);
  t.state("blocked", &ShipController::blocked_);
  t.state("lever", &ShipController::lever_);
  t.method("Left", &ShipController::Left);
  t.method("Right", &ShipController::Right);
  t.method("ObjectRessetter", &ShipController::ObjectRessetter);
}

void ShipController::start() {
  mTrans = &gameObject();
  if (const lr::Slider* slider = Throttle.get()) lever_ = shown_ = slider->value();
}

void ShipController::update() {
  const float dt = world().time().deltaTime;
  lr::Slider* slider = Throttle.get();
  if (controlledByInput) {
    const lr::VehicleControls c = Controls.clamped();
    // The slider shows more than the lever (see below), so a value other than the one shown
    // last frame was put there by a drag or a binding: the lever now stands there.
    if (slider && slider->value() != shown_) lever_ = slider->value();
    mInput = {c.ShipSteer, lever_ + c.ShipThrottle};
  }
  // The slider shows the throttle the boat is given, whoever gives it: the lever, the keys,
  // the gamepad or the bot (through the control record), or a driver setting `input`.
  if (slider) {
    slider->setValueWithoutNotify(mInput.y);
    shown_ = slider->value();
  }
  if (lr::AudioSource* engine = BoatEngine.get())
    engine->setPitch(std::clamp(2 * mSpeed, 0.5f, 2.0f));

  blocked_ = probeShallows();
  if (blocked_) mInput.y = 0;

  // The throttle target leaks away, faster while turning; steering settles back to straight.
  mTargetSpeed = lerpClamped(mTargetSpeed, 0, dt * (std::fabs(mTargetSteering) + kSpeedDecay));
  mTargetSteering = lerpClamped(mTargetSteering, 0, dt * kSteeringDecay);

  if (blocked_) {
    mTargetSpeed = 0;
    mSpeed = lerpClamped(mSpeed, 0, dt * kBlockedBrake);
  } else {
    mTargetSpeed = std::clamp(mTargetSpeed + dt * mSensitivity.y * mInput.y, 0.0f, 1.0f);
    mSpeed = lerpClamped(mSpeed, mTargetSpeed, dt * kSpeedFollow);
  }

  // A standing boat still turns, at a tenth of the rate.
  const float steerFactor = (1 - kRestSteering) * mSpeed + kRestSteering;
  mTargetSteering =
      std::clamp(mTargetSteering + dt * mSensitivity.x * mInput.x * steerFactor, -1.0f, 1.0f);
  mSteering = lerpClamped(mSteering, mTargetSteering, dt * kSpeedFollow);

  lr::Transform& self = transform();
  self.setLocalRotation(self.localRotation() *
                        lr::Quat::euler(0, dt * mSteering * maxTurningSpeed, 0));
  self.setLocalPosition(self.localPosition() + self.localRotation() * lr::Vec3::forward() *
                                                   (dt * mSpeed * maxMovementSpeed));
}

bool ShipController::probeShallows() {
  const lr::PhysicsSystem* physics = lr::PhysicsSystem::of(world());
  if (!physics) return false;
  for (const lr::Ref<lr::GameObject>& point : raycastPoints) {
    const lr::GameObject* p = point.get();
    if (!p) continue;
    // The ray starts as far above the point as it is long, so it ends exactly at the point: ground
    // counts as shallow only where it rises to the point or higher.
    const lr::Vec3 from = p->transform().position() + lr::Vec3::up() * kProbeHeight;
    const auto hit =
        physics->raycast(from, -lr::Vec3::up(), kProbeLength, static_cast<uint32_t>(raycastMask));
    if (!hit) continue;
    // One line per grounding, not one per frame spent on the shallows.
    lr::GameObject& ground = hit->gameObject();
    // blocked_ still holds the previous frame's answer, since update() assigns it after this
    // returns. Compare before lastHit_ is overwritten, or a change of ground would go unnoticed.
    if (!blocked_ || lastHit_.get() != &ground) lr::Log::info(ground.name());
    lastHit_ = &ground;
    return true;
  }
  lastHit_ = nullptr;
  return false;
}

void ShipController::fireHandle(const char* trigger) {
  if (lr::Animator* a = handle.get()) a->setTrigger(trigger);
}

void ShipController::Left() { fireHandle("Left"); }
void ShipController::Right() { fireHandle("Right"); }
void ShipController::ObjectRessetter() { fireHandle("Idle"); }

ShipController* ShipController::Find(const lr::GameObject* object) {
  return object ? object->getComponentInParent<ShipController>() : nullptr;
}
