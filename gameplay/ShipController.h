#pragma once
// The player's boat: a kinematic model of its own, moved every frame from its transform with
// no physics forces. Throttle and steering build up and leak away smoothly, speed limits how
// fast it turns, and probes under the hull stop it where the water is too shallow.
//
// It is a Vehicle like the cars and the plane: with controlledByInput it reads the control
// record (ShipThrottle, ShipSteer) that PlayerControls fills from the "Vertical" and
// "Horizontal" axes, plus the Throttle lever's value; otherwise whoever drives it sets `input`.
// The Throttle slider is both: dragged, it sets the lever; every frame it shows the throttle
// input in use, so it moves while a key or the gamepad pushes the boat on.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/kits/vehicle.h"

namespace lr {
class Animator;
class AudioSource;
class GameObject;
class Slider;
}  // namespace lr

class ShipController : public lr::Vehicle {
  LR_COMPONENT(ShipController)

 public:
  static constexpr float kProbeHeight = 10;  // probes start this far above each point...
  static constexpr float kProbeLength = 10;  // ...and reach down this far
  static constexpr float kBlockedBrake = 8;  // speed lost per second on shallow ground
  static constexpr float kSpeedFollow = 5;   // speed and steering follow their targets
  static constexpr float kSteeringDecay = 3;
  static constexpr float kSpeedDecay = 0.5f;  // plus |target steering|: turning costs speed
  static constexpr float kRestSteering = 0.1f;

  bool controlledByInput = false;
  std::vector<lr::Ref<lr::GameObject>> raycastPoints;  // probe points under the hull
  int raycastMask = 1;                                 // ground layers for the probes
  float maxMovementSpeed = 7;                          // units a second at full speed
  float maxTurningSpeed = 60;                          // degrees a second at full steering
  lr::Ref<lr::AudioSource> BoatEngine;
  lr::Ref<lr::Slider> Throttle;  // the throttle lever, 0..1, and the throttle shown
  lr::Ref<lr::Animator> handle;  // the steering handle's animation

  static void describe(lr::TypeBuilder<ShipController>& t);

  void start() override;
  void update() override;

  // The handle buttons: animator triggers "Left", "Right" and "Idle".
  void Left();
  void Right();
  void ObjectRessetter();

  // x: steering input, y: throttle input.
  lr::Vec2 input() const { return mInput; }
  void setInput(lr::Vec2 value) { mInput = value; }
  float speed() const { return mSpeed; }
  // Where the player left the throttle lever (0..1).
  float lever() const { return lever_; }
  float steering() const { return mSteering; }
  float targetSpeed() const { return mTargetSpeed; }
  float targetSteering() const { return mTargetSteering; }
  // Whether a probe found shallow ground in the last frame.
  bool blocked() const { return blocked_; }

  // The first ShipController on `object` or on one of its parents, or nullptr.
  static ShipController* Find(const lr::GameObject* object);

 private:
  // Casts the probes in order; true at the first that hits the ground.
  bool probeShallows();
  void fireHandle(const char* trigger);

  lr::Vec2 mInput;
  lr::Vec2 mSensitivity{6, 1};  // x: steering build-up, y: throttle build-up, per second
  float mSpeed = 0;
  float mSteering = 0;
  float mTargetSpeed = 0;
  float mTargetSteering = 0;
  bool blocked_ = false;
  float lever_ = 0;
  float shown_ = 0;                // what the slider was set to show last frame
  lr::Ref<lr::GameObject> mTrans;  // its own object, taken at start
  lr::Ref<lr::GameObject> lastHit_;
};
