#include "platform/kits/ray_wheel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

float Suspension::stiffness(float cornerMass) const {
  const float omega = 2 * std::numbers::pi_v<float> * frequency;
  return cornerMass * omega * omega;
}

float Suspension::damper(float cornerMass) const {
  return 2 * damping * std::sqrt(stiffness(cornerMass) * cornerMass);
}

void RayWheel::probe(const PhysicsSystem* physics, const Rigidbody& rb, const Transform& t,
                     const Suspension& s) {
  const float reach = s.length + s.radius;
  const std::optional<RaycastHit> hit =
      physics ? physics->raycast(t.transformPoint(mount), -t.up(), reach, kDefaultRaycastLayers,
                                 false, &rb)
              : std::nullopt;
  grounded = hit.has_value();
  distance = hit ? hit->distance : reach;
  compression = std::clamp(reach - distance, 0.0f, s.length);
}

Vec3 RayWheel::centre(const Transform& t, const Suspension& s) const {
  return t.transformPoint(mount) - t.up() * (distance - s.radius);
}

float RayWheel::load(const Rigidbody& rb, const Transform& t, const Suspension& s, float cornerMass,
                     float extra) const {
  if (!grounded) return 0;
  const Vec3 up = t.up();
  const float closing = -dot(rb.pointVelocity(centre(t, s)), up);  // > 0 while compressing
  return std::max(0.0f,
                  s.stiffness(cornerMass) * compression + s.damper(cornerMass) * closing + extra);
}

void RayWheel::push(Rigidbody& rb, const Transform& t, const Suspension& s, Vec3 heading,
                    float load, float drive, float brake, float grip, float cornerMass, float dt,
                    float lateralResponse) {
  if (!grounded) {
    rollSpeed *= 0.99f;  // a free wheel coasts down slowly
    return;
  }
  const Vec3 up = t.up();
  const Vec3 at = centre(t, s);
  const Vec3 pv = rb.pointVelocity(at);
  const Vec3 side = cross(up, heading);
  const float vLong = dot(pv, heading);
  const float vLat = dot(pv, side);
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
  rb.addForceAtPosition(up * load, t.transformPoint(mount));
  rb.addForceAtPosition(heading * longitudinal + side * lateral, at);
}

}  // namespace lr
