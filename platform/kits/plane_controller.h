#pragma once
// The plane: a rigid body flown by thrust, a wing's lift and drag, and control surfaces, on a
// three-wheel landing gear. Lift grows with the airspeed squared and with the angle of attack
// up to the stall angle; past it lift collapses, drag rises, the nose drops and the controls
// go soft. The controls have an authority that grows with the airspeed.
//
// The pitch stick asks for a climb (or dive) angle, up to MaxClimbAngle at full stick, and
// the nose moves to give it (PathResponse); released, the plane holds level flight. So a key
// held back is a steady, gentle climb, not a loop. On the runway, the stick held back lifts
// the nose to TakeoffAttitude once the plane rolls at RotateAt times its stall speed, and the
// wing lifts it off a little later. The roll stick likewise asks for a bank angle, up to
// MaxBank at full stick, and the wings roll to it (BankResponse, at most RollRate); released,
// they roll back to level, so a short key tap is a short, small bank and not a roll that
// carries on. Yaw follows the stick as a rate. All of this keeps the plane flyable from keys
// or a touch joystick.
//
// Controls (see Vehicle): Pitch, Roll, Yaw, PlaneThrottle; Brake brakes the main wheels while
// the lever is nearly closed (the keys' S is both brake and stick back, and must not brake a
// take-off roll), and Yaw steers the nose wheel on the ground.
//
// An impact faster than CrashSpeed (the contact speed along its normal) is a crash: Crashed
// turns true and OnCrash's bindings and onCrash run, once.

#include <array>
#include <functional>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/kits/ray_wheel.h"
#include "platform/kits/vehicle.h"

namespace lr {

class PlaneController : public Vehicle {
  LR_COMPONENT(PlaneController)

 public:
  // ---- tuning ----
  float MaxThrust = 4000;       // N at full throttle
  float WingArea = 16;          // m²
  float LiftSlope = 4.8f;       // lift coefficient per radian of angle of attack
  float ZeroAngleLift = 0.25f;  // lift coefficient at 0° (camber and wing incidence)
  float StallAngle = 15;        // degrees
  float ParasiteDrag = 0.045f;  // drag coefficient with no lift
  float InducedDrag = 0.05f;    // drag coefficient per lift coefficient squared
  float SideForce = 0.6f;       // side force coefficient per radian of sideslip
  float AirDensity = 1.225f;    // kg/m³
  float CruiseSpeed = 34;       // m/s: full control authority from here on
  float PitchRate = 30;         // degrees per second: the fastest the nose moves
  float RollRate = 100;
  float YawRate = 25;
  float ControlResponse = 4;   // how quickly the rates follow the stick, 1/s
  float Weathervane = 3;       // how strongly the nose turns into sideslip, 1/s² per radian
  float MaxClimbAngle = 12;    // degrees of climb (or dive) at full stick
  float PathResponse = 1.2f;   // pitch rate per radian between the climb asked for and flown
  float TakeoffAttitude = 10;  // degrees the nose comes up to on the runway
  float RotateAt = 1.1f;       // share of the stall speed at which it may come up
  float MaxBank = 40;          // degrees of bank at full stick
  float BankResponse = 2;      // roll rate per radian between the bank asked for and flown
  float GearLength = 0.3f;     // suspension travel of the three wheels
  float GearRadius = 0.3f;
  float GearHeight = 0;        // the mounts, above the origin
  float NoseGear = 1.8f;       // nose wheel, forwards of the origin
  float MainGear = -0.4f;      // main wheels, forwards of the origin (negative: behind)
  float MainGearTrack = 2.4f;  // left main wheel to right main wheel
  float GearGrip = 0.9f;
  float WheelBrake = 5000;  // N on the main wheels together at full brake
  float NoseSteer = 25;     // degrees of nose wheel at full yaw, at a crawl
  float CrashSpeed = 8;     // m/s along the contact normal
  std::vector<Binding> OnCrash;

  std::function<void()> onCrash;

  // ---- state ----
  float airspeed() const { return airspeed_; }
  float angleOfAttack() const { return alpha_; }  // degrees
  bool stalled() const { return stalled_; }
  bool crashed() const { return crashed_; }
  int wheelsOnGround() const { return grounded_; }
  // Airspeed at which the wing carries the plane's weight at its stall angle: it cannot fly
  // slower than this.
  float stallSpeed() const;

  void awake() override;
  void fixedUpdate() override;
  void onCollisionEnter(const Collision& collision) override;

  static void describe(TypeBuilder<PlaneController>& t);

 private:
  Suspension gear() const;
  void layoutGear();
  float liftCoefficient(float alphaRad) const;
  void aerodynamics(Rigidbody& rb);
  void steer(Rigidbody& rb, const VehicleControls& c);
  void rollOnGear(Rigidbody& rb, const VehicleControls& c, float dt);

  std::array<RayWheel, 3> wheels_{};  // nose, left main, right main
  RayCache ground_;                   // the statics round the wheels
  int grounded_ = 0;
  float airspeed_ = 0;
  float alpha_ = 0;
  bool stalled_ = false;
  bool crashed_ = false;
};

}  // namespace lr
