#pragma once
// A simulated body. Dynamic bodies are moved by the simulation and write their pose back to
// their object after every fixed step; moving such an object's transform from game code
// teleports the body. Kinematic bodies follow their transform (or movePosition/moveRotation)
// and push dynamic bodies out of the way without being pushed themselves.
//
// The body's shape is made of the solid colliders on its object and on child objects that
// have no Rigidbody of their own. Its centre of mass is the object's origin.

#include <span>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_info.h"

namespace lr {

namespace detail {
struct BodyEntry;
struct PhysicsImpl;
}  // namespace detail

enum class ForceMode {
  Force,           // newtons, over the next fixed step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // like Impulse, ignoring mass
};
const EnumDesc& describeEnum(ForceMode*);

class Rigidbody : public Component {
 public:
  LR_COMPONENT(Rigidbody)
  ~Rigidbody() override;

  // Stored fields; changes reach the simulation at the next fixed step (a change of
  // isKinematic through setKinematic happens at once). Refused values (not finite, mass not
  // above 0, negative drag) give an error line and the last good value comes back.
  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.0f;          // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  // Moves of a dynamic body by game code (its transform) are swept: the body stops just inside
  // the first solid in its way, so a fast shot moved a few metres a frame still touches a thin
  // target. Such a body cannot be teleported (switch this off first); others jump.
  bool continuous = false;

  // World-space linear velocity (units/s) and angular velocity (radians/s).
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  // Ignored (silently) on kinematic bodies and bodies not in the simulation.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A force applied at a world point: it pushes and turns the body (wheels, thrusters, wings).
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  // forces[i] at points[i], in order: as addForceAtPosition with ForceMode::Force for each, for
  // one look-up of the body (a vehicle's wheels).
  void addForcesAtPositions(std::span<const Vec3> forces, std::span<const Vec3> points);
  // The world velocity of a point fixed to the body (linear plus spin about the origin).
  Vec3 pointVelocity(Vec3 worldPoint) const;

  // Where the body goes in the next fixed step. A kinematic body moves there with the
  // matching velocity (so it pushes what it meets); a dynamic one is placed there.
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);

  // Switches between dynamic and kinematic now (sets the isKinematic field too).
  void setKinematic(bool kinematic);
  bool isSleeping() const;
  void wakeUp();
  bool simulated() const { return entry_ != nullptr; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsSystem;
  friend struct detail::PhysicsImpl;
  detail::BodyEntry* entry_ = nullptr;
  // Kept while the body is out of the simulation, handed over when it joins.
  Vec3 velocity_;
  Vec3 angularVelocity_;
};

}  // namespace lr
