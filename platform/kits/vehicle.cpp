/*
 * Gives vehicles a sanitised copy of their control record, plus cached access to the rigid body
 * from which both speeds are read.
 */
#include "platform/kits/vehicle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {
// The finite test comes first because std::clamp would let NaN through; an infinite input also
// gives 0, not the limit.
float clampOr0(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0; }
}  // namespace

VehicleControls VehicleControls::clamped() const {
  VehicleControls c = *this;
  c.Throttle = clampOr0(Throttle, 0, 1);
  c.Brake = clampOr0(Brake, 0, 1);
  c.Steer = clampOr0(Steer, -1, 1);
  c.Pitch = clampOr0(Pitch, -1, 1);
  c.Roll = clampOr0(Roll, -1, 1);
  c.Yaw = clampOr0(Yaw, -1, 1);
  c.PlaneThrottle = clampOr0(PlaneThrottle, 0, 1);
  c.ShipThrottle = clampOr0(ShipThrottle, -1, 1);
  c.ShipSteer = clampOr0(ShipSteer, -1, 1);
  return c;
}

Rigidbody* Vehicle::body() const {
  // Looked up again whenever the cached handle is empty, so a body added later is still found.
  if (Rigidbody* rb = body_.get()) return rb;
  Rigidbody* rb = gameObject().getComponent<Rigidbody>();
  body_ = Ref<Rigidbody>(rb);
  return rb;
}

float Vehicle::forwardSpeed() const {
  const Rigidbody* rb = body();
  // Signed: negative when moving backwards, and 0 without a body.
  return rb ? dot(rb->velocity(), transform().forward()) : 0;
}

float Vehicle::speed() const {
  const Rigidbody* rb = body();
  return rb ? rb->velocity().length() : 0;
}

}  // namespace lr
