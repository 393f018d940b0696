/*
 * Turns a ground probe into a wheel's compression and centre, and a spring frequency into
 * stiffness and damping rates.
 */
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
  // From omega = sqrt(k / m): 1.8 Hz under 300 kg gives about 38,400 N/m.
  return cornerMass * omega * omega;
}

float Suspension::damper(float cornerMass) const {
  return 2 * damping * std::sqrt(stiffness(cornerMass) * cornerMass);
}

void RayWheel::land(const std::optional<RaycastHit>& hit, const Suspension& s) {
  grounded = hit.has_value();
  // A miss reads as ground at full reach, so compression becomes 0 and centre() hangs the wheel at
  // full droop.
  distance = hit ? hit->distance : reach(s);
  // A hit nearer than the radius stays at full travel.
  compression = std::clamp(reach(s) - distance, 0.0f, s.length);
}

Vec3 RayWheel::centre(const BodyFrame& f, const Suspension& s) const {
  return f.point(mount) - f.up * (distance - s.radius);
}

}  // namespace lr
