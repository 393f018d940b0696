#pragma once
// One ray-cast wheel under a body: it probes the ground below its mount, carries its share of
// the weight on a spring and damper, and grips the ground within the friction its load allows.
// Road vehicles stand on four, the plane's landing gear on three.

#include "platform/engine/math.h"

namespace lr {

class PhysicsSystem;
class Rigidbody;
class Transform;

struct Suspension {
  float length = 0.35f;    // travel from full droop to the bump stop
  float radius = 0.35f;    // wheel radius
  float frequency = 1.8f;  // Hz: the spring rate for the mass the wheel carries
  float damping = 0.45f;   // share of critical damping

  float stiffness(float cornerMass) const;
  float damper(float cornerMass) const;
};

class RayWheel {
 public:
  Vec3 mount;  // on the body, local
  bool grounded = false;
  float distance = 0;     // mount to ground along the body's down direction
  float compression = 0;  // metres into the travel
  float rollSpeed = 0;    // ground speed along the wheel, m/s

  // Casts down from the mount (the body's own colliders are not seen).
  void probe(const PhysicsSystem* physics, const Rigidbody& rb, const Transform& t,
             const Suspension& s);
  // The wheel's centre in the world.
  Vec3 centre(const Transform& t, const Suspension& s) const;
  // The spring's push along the body's up (0 in the air), plus `extra` (anti-roll).
  float load(const Rigidbody& rb, const Transform& t, const Suspension& s, float cornerMass,
             float extra = 0) const;
  // Pushes the body: the load along up, and the tyre's force along `heading` (the wheel's
  // forward, steered) and across it. `drive` is a signed force along the heading; `brake` a
  // force that opposes rolling, never more than stops it; sideways slip is taken out by the
  // share `lateralResponse` each step. Both are held within grip × load.
  void push(Rigidbody& rb, const Transform& t, const Suspension& s, Vec3 heading, float load,
            float drive, float brake, float grip, float cornerMass, float dt,
            float lateralResponse);
};

}  // namespace lr
