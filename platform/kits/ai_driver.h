#pragma once
// Drives the vehicle on its object through the same control record a player writes: along a
// path of waypoints (the children of Path, in order, looping or once) or after a Target object
// (an enemy car chasing the player). It steers for a point on its way, slows in time for the
// bends ahead, steers and brakes around what its forward rays see, and backs out when it is
// stuck against something. Switching the component off is what stops it: its controls are
// released and the vehicle rolls to a halt.
//
// It can drive the player's own vehicle too: PlayerControls leaves the record alone while an
// enabled AIDriver sits beside it, which is how a bot plays a level with a player's controls.

#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/physics/physics.h"

namespace lr {

class GameObject;
class Rigidbody;
class Vehicle;

class AIDriver : public Component {
  LR_COMPONENT(AIDriver)

 public:
  Ref<GameObject> Path;    // its children are the waypoints
  bool Loop = true;        // false: stop at the last waypoint
  Ref<GameObject> Target;  // when set, chase it instead of following the path
  float MaxSpeed = 80;     // km/h
  float CornerGrip = 8;    // m/s² of sideways acceleration it plans bends with
  float BrakingDecel = 6;  // m/s² it plans to brake with
  float ReachRadius = 5;   // m: a waypoint counts as passed this close
  float StopDistance = 4;  // m: a chase holds back this far from its target
  float SensorLength = 6;  // m ahead at a standstill; grows with speed
  float StuckTime = 1.2f;  // s pushing without moving before it backs out
  float ReverseTime = 1.5f;

  // ---- state ----
  int waypoint() const { return waypoint_; }  // the one it drives for
  int laps() const { return laps_; }
  bool finished() const { return finished_; }
  bool backingOut() const { return reversing_ > 0; }
  float targetSpeed() const { return targetSpeed_; }  // m/s

  void onDisable() override;
  void fixedUpdate() override;

  static void describe(TypeBuilder<AIDriver>& t);

 private:
  const std::vector<GameObject*>& waypoints() const;
  Vec3 goal(const std::vector<GameObject*>& points, float& speed);
  float avoid(const Rigidbody& rb, float& speed, bool& clear) const;
  float cornerSpeed(float bendDegrees) const;  // m/s
  void release(Vehicle& v) const;
  // The vehicle it drives and the chased target's body, found once and kept by handle (a
  // search of components each step costs a type check per component).
  Vehicle* vehicle();
  const Rigidbody* targetBody() const;

  int waypoint_ = 0;
  int laps_ = 0;
  bool finished_ = false;
  float stuck_ = 0;
  float reversing_ = 0;
  float targetSpeed_ = 0;
  int sinceLook_ = 1 << 20;   // steps since the forward rays last looked
  bool clearAhead_ = false;   // and whether they saw nothing then
  float dodge_ = 0;           // their last steering away
  float sensorSpeed_ = 1e9f;  // and the speed they allow
  Ref<Vehicle> vehicle_;
  mutable Ref<GameObject> bodyOf_;  // the target whose body targetBody_ is
  mutable Ref<Rigidbody> targetBody_;
  mutable RayCache sight_;  // the statics round the forward rays
  // Degrees the way turns at the two waypoints after the current one, and the four waypoint
  // positions they were worked out from.
  std::array<float, 2> bends_{};
  std::array<Vec3, 4> bendsOf_{};
};

}  // namespace lr
