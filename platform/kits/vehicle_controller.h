#pragma once
// The one controller of every road vehicle (cars, truck, bus, pickup, the enemy cars): a body
// carried by four ray-cast wheels. Vehicles differ only by the tuning below (scene fields).
//
// The object needs a Rigidbody (its mass is the vehicle's) and solid colliders for the body
// shell; the object's origin is the centre of mass, so keep the shell above it (a collider
// `center` raised by half its height) for a car that does not roll over in every bend.
// Each fixed step the wheels probe the ground under their mounts and push the body with
// spring, grip, drive and brake forces; anti-roll, downforce and air drag keep it planted, and
// a car left on its roof rights itself gently after a moment.
//
// Controls (see Vehicle): Throttle drives forwards, and released the engine holds the car
// back (EngineBraking), so a lifted foot slows it noticeably; Brake brakes, and held at a
// standstill for ReverseDelay drives backwards up to ReverseSpeed (so a braking car stops
// firmly first instead of running straight into reverse); Steer turns the front wheels by less the
// faster the car goes; Handbrake locks the rear wheels and lets them slide.
//
// Full lock is MaxSteerAngle at a crawl; faster, it is the angle whose circle asks the tyres
// for CorneringShare of their grip (HighSpeedCorneringShare at top speed), so that a full
// input at town speed is a firm bend, not a spin, and the same input means about the same
// sideways pull at any speed. Grip (and so the handling stat) widens or tightens it.

#include <array>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/kits/ray_wheel.h"
#include "platform/kits/vehicle.h"

namespace lr {

class GameObject;

enum class DriveType { Rear, Front, All };
const EnumDesc& describeEnum(DriveType*);

// The garage's three stats: speed 0..360, handling 0..100, acceleration 0..150.
struct VehicleStats {
  float speed = 0;
  float handling = 0;
  float acceleration = 0;
};

class VehicleController : public Vehicle {
  LR_COMPONENT(VehicleController)

 public:
  // ---- tuning ----
  float TopSpeed = 120;                  // km/h forwards
  float ReverseSpeed = 25;               // km/h backwards
  float ReverseDelay = 0.4f;             // s of Brake at a standstill before reverse
  float EngineTorque = 1600;             // N·m at the driven wheels, all together
  float BrakeTorque = 4000;              // N·m, all four wheels together
  float HandbrakeTorque = 3000;          // N·m, rear wheels
  float MaxSteerAngle = 34;              // degrees at a standstill
  float CorneringShare = 0.75f;          // share of the grip full lock asks for, slow
  float HighSpeedCorneringShare = 0.5f;  // and at top speed
  float SteerSpeed = 4;         // how fast the wheel turns to the input, full locks per second
  float Grip = 1.2f;            // tyre friction coefficient
  float HandbrakeGrip = 0.45f;  // share of the rear grip left while the handbrake is on
  DriveType Drive = DriveType::Rear;
  float WheelRadius = 0.35f;
  float WheelBase = 2.6f;            // front axle to rear axle
  float TrackWidth = 1.6f;           // left wheel to right wheel
  float AxleOffset = 0;              // the wheelbase's middle, forwards of the origin
  float MountHeight = 0.1f;          // the suspension mounts, above the origin
  float SuspensionLength = 0.35f;    // travel from full droop to the bump stop
  float SuspensionFrequency = 1.8f;  // Hz: stiffness for the mass each wheel carries
  float SuspensionDamping = 0.45f;   // share of critical damping
  float AntiRoll = 0.6f;             // share of the spring rate that resists body roll
  float Downforce = 1.2f;            // N per (m/s)²
  float AirDrag = 0.35f;             // N per (m/s)²
  float RollingResistance = 0.015f;  // share of the weight
  float EngineBraking = 0.2f;        // share of the weight, driven wheels, pedal released
  // The catalogue's stats; when any is above 0 they set the tuning at start (see applyStats).
  float SpeedStat = 0;
  float HandlingStat = 0;
  float AccelerationStat = 0;
  // Optional wheel models, front left, front right, rear left, rear right: placed and spun
  // every frame.
  std::vector<Ref<GameObject>> WheelModels;

  // Sets top speed, engine torque, steering and grip from the catalogue's stats, so that a
  // faster stat really is faster: top speed 60 km/h plus a third of the speed stat; the time
  // from 0 to 100 km/h from 12 s (acceleration 0) down to 5 s (150); steering 26° to 40° at a
  // crawl and grip 1.0 to 1.5 (and so the lock at speed) over handling 0..100.
  void applyStats(const VehicleStats& stats);
  // Seconds from 0 to 100 km/h that applyStats aims at for an acceleration stat.
  static float zeroToHundredSeconds(float accelerationStat);
  // Degrees the front wheels turn at full input at a ground speed (m/s).
  float fullLock(float speed) const;

  // ---- state ----
  int groundedWheels() const { return grounded_; }
  bool reversing() const { return reverse_; }
  float steerAngle() const { return steerAngle_; }  // degrees, front wheels, signed
  // Compression 0 (full droop) .. 1 (bump stop) of wheel 0..3, 0 in the air.
  float compression(int wheel) const;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;

  static void describe(TypeBuilder<VehicleController>& t);

 private:
  struct Wheel : RayWheel {
    bool front = false;
    float spin = 0;  // degrees, for the model
  };
  Suspension suspension() const;
  void layoutWheels();
  void push(Rigidbody& rb, const BodyFrame& frame, const VehicleControls& c, float dt);
  void rightItself(Rigidbody& rb, float dt);

  std::array<Wheel, 4> wheels_{};
  RayCache ground_;  // the statics round the wheels
  int grounded_ = 0;
  bool reverse_ = false;
  float steer_ = 0;           // smoothed input
  float steerAngle_ = 0;      // degrees
  float upsideDown_ = 0;      // seconds spent on the roof or side
  float stoppedBraking_ = 0;  // seconds of Brake held at a standstill in a forward gear
};

}  // namespace lr
