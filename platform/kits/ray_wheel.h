#pragma once
// One ray-cast wheel under a body: it probes the ground below its mount, carries its share of
// the weight on a spring and damper, and grips the ground within the friction its load allows.
// Road vehicles stand on four, the plane's landing gear on three.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/engine/math.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

class Transform;

// A body's pose and axes, taken once per step: the wheels of one vehicle share it.
struct BodyFrame {
  Vec3 origin;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  Vec3 right, up, forward;

  explicit BodyFrame(const Transform& t);
  Vec3 point(Vec3 local) const { return origin + rotation * lr::scale(scale, local); }
};

struct Suspension {
  float length = 0.35f;    // travel from full droop to the bump stop
  float radius = 0.35f;    // wheel radius
  float frequency = 1.8f;  // Hz: the spring rate for the mass the wheel carries
  float damping = 0.45f;   // share of critical damping

  float stiffness(float cornerMass) const;
  float damper(float cornerMass) const;
  // Both for one corner's mass, worked out once for the wheels that share it.
  struct Rates {
    float stiffness, damper;
  };
  Rates rates(float cornerMass) const { return {stiffness(cornerMass), damper(cornerMass)}; }
};

class RayWheel {
 public:
  Vec3 mount;  // on the body, local
  bool grounded = false;
  float distance = 0;     // mount to ground along the body's down direction
  float compression = 0;  // metres into the travel
  float rollSpeed = 0;    // ground speed along the wheel, m/s

  // The ray that probes the ground: down from the mount, SuspensionLength + radius long.
  Ray ray(const BodyFrame& f) const { return {f.point(mount), -f.up}; }
  static float reach(const Suspension& s) { return s.length + s.radius; }
  // Takes in what the probe found (nothing: the wheel hangs in the air).
  void land(const std::optional<RaycastHit>& hit, const Suspension& s);
  // Probes every wheel with one query (the body's own colliders are not seen); the cache keeps
  // the ground round the wheels from step to step.
  template <size_t N>
  static void probeAll(const PhysicsSystem* physics, const Rigidbody& rb, const BodyFrame& f,
                       const Suspension& s, std::array<RayWheel*, N> wheels, RayCache& cache);
  // The wheel's centre in the world.
  Vec3 centre(const BodyFrame& f, const Suspension& s) const;
  // The spring's push along the body's up (0 in the air), plus `extra` (anti-roll). It also
  // takes the contact's point and velocity for this step's push, which must follow it; `f` is
  // the frame the wheel was last probed with (its mount's place is kept from the probe).
  float load(const Rigidbody& rb, const BodyFrame& f, const Suspension& s, Suspension::Rates rates,
             float extra = 0);
  // Pushes the body: the load along up, and the tyre's force along `heading` (the wheel's
  // forward, steered) and across it. `drive` is a signed force along the heading; `brake` a
  // force that opposes rolling, never more than stops it; sideways slip is taken out by the
  // share `lateralResponse` each step. Both are held within grip × load.
  void push(Rigidbody& rb, const BodyFrame& f, Vec3 heading, float load, float drive, float brake,
            float grip, float cornerMass, float dt, float lateralResponse);
  // The same push, not yet applied: false in the air; else the force, to put on the body at
  // contact() (a vehicle puts all its wheels' on at once).
  bool tyreForce(const BodyFrame& f, Vec3 heading, float load, float drive, float brake, float grip,
                 float cornerMass, float dt, float lateralResponse, Vec3& force);
  Vec3 contact() const { return contact_; }

 private:
  Vec3 mountPoint_;       // the mount in the world, as last probed
  Vec3 contact_;          // the wheel's centre, this step
  Vec3 contactVelocity_;  // the body's velocity there
};

template <size_t N>
void RayWheel::probeAll(const PhysicsSystem* physics, const Rigidbody& rb, const BodyFrame& f,
                        const Suspension& s, std::array<RayWheel*, N> wheels, RayCache& cache) {
  std::array<Ray, N> rays;
  std::array<std::optional<RaycastHit>, N> hits;
  for (size_t i = 0; i < N; ++i) {
    rays[i] = wheels[i]->ray(f);
    wheels[i]->mountPoint_ = rays[i].origin;
  }
  if (physics) physics->raycastMany(rays, reach(s), hits, kDefaultRaycastLayers, &rb, &cache);
  for (size_t i = 0; i < N; ++i) wheels[i]->land(hits[i], s);
}

// Inline: each vehicle's step calls them for every wheel.
inline float RayWheel::load(const Rigidbody& rb, const BodyFrame& f, const Suspension& s,
                            Suspension::Rates rates, float extra) {
  if (!grounded) return 0;
  contact_ = mountPoint_ - f.up * (distance - s.radius);  // centre(f, s), its mount as probed
  contactVelocity_ = rb.pointVelocity(contact_);
  const float closing = -dot(contactVelocity_, f.up);  // > 0 while compressing
  return std::max(0.0f, rates.stiffness * compression + rates.damper * closing + extra);
}

inline bool RayWheel::tyreForce(const BodyFrame& f, Vec3 heading, float load, float drive,
                                float brake, float grip, float cornerMass, float dt,
                                float lateralResponse, Vec3& force) {
  if (!grounded) {
    rollSpeed *= 0.99f;  // a free wheel coasts down slowly
    return false;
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
  force = f.up * load + heading * longitudinal + side * lateral;
  return true;
}

inline void RayWheel::push(Rigidbody& rb, const BodyFrame& f, Vec3 heading, float load, float drive,
                           float brake, float grip, float cornerMass, float dt,
                           float lateralResponse) {
  Vec3 force;
  if (tyreForce(f, heading, load, drive, brake, grip, cornerMass, dt, lateralResponse, force))
    rb.addForceAtPosition(force, contact_);
}

}  // namespace lr
