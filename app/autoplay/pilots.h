#pragma once
// How the bot steers each craft towards a point, as a player's hands would.
//
// The road vehicle is driven by the driving kit's AIDriver put on the player's own vehicle:
// it writes the same control record the player's controls write (PlayerControls stands aside
// while it drives), so steering, throttle and brakes go through the vehicle exactly as a
// player's do. Standing on a point, the driver is off and the bot holds the player's
// handbrake key. The plane and the ship are flown on the player's input axes and keys.

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lr {
class AIDriver;
class GameObject;
class Input;
class PlaneController;
class World;
}  // namespace lr

namespace lr::autoplay {

class RoadPilot {
 public:
  // Within this of its aim (or inside the aim's trigger volume) the vehicle stops and stands
  // on its handbrake; it drives again once it has rolled more than kDrift from it.
  static constexpr float kArrived = 1.5f;
  static constexpr float kDrift = 4.0f;
  static constexpr float kApproachDecel = 2.5f;  // m/s²
  // The last stretch is driven straight at the point, without the route.
  static constexpr float kFinalApproach = 12;
  // Seconds without getting 2 m nearer before it plans the way again from where it is.
  static constexpr float kReplanAfter = 10;

  // Drives `vehicle` to `goal`, `keepAway` metres short of it (0: on it), along a route
  // round the obstacles when one is found. True once it is there (or there is no goal): the
  // driver is off and the player's handbrake should hold it.
  bool drive(GameObject& vehicle, GameObject* goal, float keepAway, float dt);
  void release();

 private:
  void plan(GameObject& vehicle, GameObject& goal);

  Ref<AIDriver> driver_;
  Ref<GameObject> goal_;
  Ref<GameObject> route_;  // its children are the route's corners, for the driver's Path
  bool holding_ = false;
  float best_ = 0;     // nearest it has been to the goal since the last plan
  float waiting_ = 0;  // seconds since it last got nearer
};

// The plane's stick and lever: Vertical pitches (back raises the nose), Horizontal rolls,
// Shift / Ctrl move the throttle lever.
struct PlaneInputs {
  float vertical = 0;
  float horizontal = 0;
  int lever = 0;  // +1 Shift held, -1 Ctrl held, 0 neither
};

// Take-off, a climb to a safe height, a banked turn onto the point and a glide down into it.
class PlanePilot {
 public:
  PlaneInputs fly(const PlaneController& plane, Vec3 goal, World& world);

  // Height above the ground it cruises at, and the glide it comes down on (rise over run).
  static constexpr float kCruiseHeight = 40;
  static constexpr float kGlide = 0.08f;
  // Airspeeds it flies, as multiples of the stall speed, and the steepest bank, degrees.
  static constexpr float kCruiseSpeed = 1.7f;
  static constexpr float kApproachSpeed = 1.35f;
  static constexpr float kMaxBank = 40;
};

// The ship: full ahead on Vertical, Horizontal turns it onto the goal; when it stops short of
// the goal (a bank under the hull) it turns hard while it pushes on.
struct ShipInputs {
  float vertical = 0;
  float horizontal = 0;
};

class ShipPilot {
 public:
  ShipInputs steer(const GameObject& ship, Vec3 goal, float dt);

 private:
  Vec3 last_;
  bool seen_ = false;
  float stuck_ = 0;
  float turning_ = 0;
};

// Signed angle in degrees from `forward` to `to` about the vertical, positive to the right.
float headingTo(Vec3 forward, Vec3 to);

}  // namespace lr::autoplay
