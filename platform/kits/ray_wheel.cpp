#include "platform/kits/ray_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

BodyFrame::BodyFrame(const Transform& t)
    : origin(t.position()), rotation(t.rotation()), scale(t.lossyScale()) {
  right = rotation * Vec3::right();
  up = rotation * Vec3::up();
  forward = rotation * Vec3::forward();
}

float Suspension::stiffness(float cornerMass) const {
  const float omega = 2 * std::numbers::pi_v<float> * frequency;
  return cornerMass * omega * omega;
}

float Suspension::damper(float cornerMass) const {
  return 2 * damping * std::sqrt(stiffness(cornerMass) * cornerMass);
}

void RayWheel::land(const std::optional<RaycastHit>& hit, const Suspension& s) {
  grounded = hit.has_value();
  distance = hit ? hit->distance : reach(s);
  compression = std::clamp(reach(s) - distance, 0.0f, s.length);
}

Vec3 RayWheel::centre(const BodyFrame& f, const Suspension& s) const {
  return f.point(mount) - f.up * (distance - s.radius);
}

float RayWheel::load(const Rigidbody& rb, const BodyFrame& f, const Suspension& s,
                     Suspension::Rates rates, float extra) {
  if (!grounded) return 0;
  contact_ = mountPoint_ - f.up * (distance - s.radius);  // centre(f, s), its mount as probed
  contactVelocity_ = rb.pointVelocity(contact_);
  const float closing = -dot(contactVelocity_, f.up);  // > 0 while compressing
  return std::max(0.0f, rates.stiffness * compression + rates.damper * closing + extra);
}

void RayWheel::push(Rigidbody& rb, const BodyFrame& f, Vec3 heading, float load, float drive,
                    float brake, float grip, float cornerMass, float dt, float lateralResponse) {
  if (!grounded) {
    rollSpeed *= 0.99f;  // a free wheel coasts down slowly
    return;
  }
  const Vec3 side = cross(f.up, heading);
  const float vLong = dot(contactVelocity_, heading);
  const float vLat = dot(contactVelocity_, side);
  rollSpeed = vLong;
  const float stop = std::fabs(vLong) * cornerMass / dt;  // what stops it within this step
  float longitudinal = drive - std::copysign(std::min(brake, stop), vLong);
  float lateral = -vLat * cornerMass / dt * lateralResponse;
  const float maxForce = grip * load;
  const float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
  if (total > maxForce && total > 0) {
    longitudinal *= maxForce / total;
    lateral *= maxForce / total;
  }
  // The spring pushes along the suspension's line through the wheel's centre, so both forces
  // go on at the centre in one.
  rb.addForceAtPosition(f.up * load + heading * longitudinal + side * lateral, contact_);
}

}  // namespace lr
