#include "platform/kits/plane_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
constexpr float kGravity = 9.81f;
// Past the stall the lift falls to this share of its peak over a few more degrees.
constexpr float kStalledLift = 0.35f;
constexpr float kStallFade = 6.0f;  // degrees
constexpr float kStallDrag = 0.6f;  // extra drag coefficient once fully stalled
// On the wheels the nose answers the stick more briskly: it must lift the nose wheel's load.
constexpr float kRotateGain = 4.0f;
// The wheel brakes work only with the lever below this.
constexpr float kBrakeThrottle = 0.1f;
}  // namespace

Suspension PlaneController::gear() const { return {GearLength, GearRadius, 2.2f, 0.5f}; }

void PlaneController::layoutGear() {
  // Index 0 must stay the nose wheel: rollOnGear() steers that one and brakes the other two.
  wheels_[0].mount = {0, GearHeight, NoseGear};
  wheels_[1].mount = {-MainGearTrack / 2, GearHeight, MainGear};
  wheels_[2].mount = {MainGearTrack / 2, GearHeight, MainGear};
}

void PlaneController::awake() { layoutGear(); }

float PlaneController::liftCoefficient(float alphaRad) const {
  const float stall = StallAngle * kDeg;
  const float peak = ZeroAngleLift + LiftSlope * stall;
  const float a = std::fabs(alphaRad);
  if (a <= stall) return ZeroAngleLift + LiftSlope * alphaRad;
  const float fade = std::clamp((a - stall) / (kStallFade * kDeg), 0.0f, 1.0f);
  // Halfway through the fade, 3 degrees past the stall, this gives 1 - 0.65 * 0.5 = 0.675 of the
  // peak; from 6 degrees on it stays at 0.35.
  const float magnitude = peak * (1 - (1 - kStalledLift) * fade);
  return std::copysign(magnitude, alphaRad);
}

float PlaneController::stallSpeed() const {
  const Rigidbody* rb = body();
  const float mass = rb ? rb->mass : 1;
  const float peak = ZeroAngleLift + LiftSlope * StallAngle * kDeg;
  // Solves lift = weight for speed at peak lift. A mass of 1000, density 1.2, area 16 and peak 1.2
  // give sqrt(19620 / 23.04), about 29 m/s. The floor on peak avoids dividing by zero.
  return std::sqrt(2 * mass * kGravity / (AirDensity * WingArea * std::max(peak, 0.01f)));
}

void PlaneController::fixedUpdate() {
  Rigidbody* rb = body();
  if (!rb || !rb->simulated() || rb->isKinematic) return;
  const float dt = world().time().deltaTime;
  // Written as a negation so that a NaN step is rejected too.
  if (!(dt > 0)) return;
  // Repeated each step so that changes to the gear fields take effect while running.
  layoutGear();
  const VehicleControls c = Controls.clamped();
  rb->addForce(transform().forward() * (c.PlaneThrottle * MaxThrust));
  aerodynamics(*rb);
  steer(*rb, c);
  rollOnGear(*rb, c, dt);
}

void PlaneController::aerodynamics(Rigidbody& rb) {
  const Transform& t = transform();
  const Vec3 v = rb.velocity();
  airspeed_ = v.length();
  const Vec3 local = t.rotation().inverse() * v;
  // Degrees, positive when the air meets the wing from below: 50 m/s forward with 5 m/s of sink
  // gives about 5.7. With hardly any forward speed the angle is meaningless and is set to 0.
  alpha_ = local.z > 0.5f ? std::atan2(-local.y, local.z) / kDeg : 0;
  stalled_ = airspeed_ > 1 && std::fabs(alpha_) > StallAngle;
  // Returns only after the three readings are updated, because steer() uses them; below this speed
  // dir would be close to a division by zero.
  if (airspeed_ < 1) return;
  const Vec3 dir = v / airspeed_;
  const float q = 0.5f * AirDensity * airspeed_ * airspeed_;
  const float cl = local.z > 0 ? liftCoefficient(alpha_ * kDeg) : 0;
  // Perpendicular to both airflow and wings. It vanishes when the plane slides straight along its
  // right axis, hence the length check.
  Vec3 liftDir = cross(dir, t.right());
  if (liftDir.sqrLength() > 1e-6f) rb.addForce(liftDir.normalized() * (q * WingArea * cl));
  const float stallExcess =
      std::clamp((std::fabs(alpha_) - StallAngle) / kStallFade, 0.0f, 1.0f) * kStallDrag;
  // Induced drag grows with the square of lift, so pulling hard costs speed; the stall term adds
  // up to 0.6 over the same 6 degrees in which lift fades.
  const float cd = ParasiteDrag + InducedDrag * cl * cl + stallExcess;
  rb.addForce(-dir * (q * WingArea * cd));
  // Sideslip angle, positive when sliding to the right. The floor of 0.5 keeps it from jumping to
  // 90 degrees at a near standstill.
  const float beta = std::atan2(local.x, std::max(std::fabs(local.z), 0.5f));
  rb.addForce(-t.right() * (q * WingArea * SideForce * beta));
}

void PlaneController::steer(Rigidbody& rb, const VehicleControls& c) {
  const Transform& t = transform();
  const Vec3 v = rb.velocity();
  const float speed = v.length();
  const float cruiseQ = CruiseSpeed * CruiseSpeed;
  const float authority =
      std::clamp(speed * speed / std::max(cruiseQ, 1.0f), 0.0f, 1.2f) * (stalled_ ? 0.5f : 1.0f);
  const Quat rot = t.rotation();
  const Vec3 w = rot.inverse() * rb.angularVelocity();  // x pitch (nose down +), y yaw, z roll
  const bool airborne = grounded_ == 0;
  // Rates the stick asks for, in the body's axes (x: nose down positive).
  Vec3 want{0, c.Yaw * YawRate * kDeg, 0};
  // Pitch: the nose moves to bring the flight path to the climb the stick asks for; on the
  // wheels, the nose to its take-off attitude once the plane is fast enough to rotate.
  float pitchError = 0;  // radians, nose up positive
  if (airborne) {
    const float climb = speed > 1 ? std::asin(std::clamp(v.y / speed, -1.0f, 1.0f)) : 0.0f;
    pitchError = c.Pitch * MaxClimbAngle * kDeg - climb;
  } else {
    const float attitude = std::asin(std::clamp(t.forward().y, -1.0f, 1.0f));
    const bool rotate = c.Pitch > 0.05f && speed >= RotateAt * stallSpeed();
    pitchError = (rotate ? TakeoffAttitude * kDeg : 0.0f) - attitude;
  }
  const float maxRate = PitchRate * kDeg;
  want.x =
      -std::clamp(pitchError * PathResponse * (airborne ? 1.0f : kRotateGain), -maxRate, maxRate);
  // Roll: the wings go to the bank the stick asks for (right wing down positive). On the
  // wheels the gear holds them level, so the stick asks for nothing and the roll only damps.
  if (airborne) {
    const float bank = -std::asin(std::clamp(t.right().y, -1.0f, 1.0f));
    const float maxRoll = RollRate * kDeg;
    want.z = -std::clamp((c.Roll * MaxBank * kDeg - bank) * BankResponse, -maxRoll, maxRoll);
  }
  Vec3 accel = (want - w) * (ControlResponse * authority);
  // The tail turns the nose into the airflow.
  if (speed > 1) {
    const Vec3 local = rot.inverse() * v;
    accel.y += std::atan2(local.x, std::max(std::fabs(local.z), 0.5f)) * Weathervane * authority;
  }
  // A stalled wing lets the nose drop.
  if (stalled_ && alpha_ > 0) accel.x += 1.5f;
  rb.addTorque(rot * accel, ForceMode::Acceleration);
}

void PlaneController::rollOnGear(Rigidbody& rb, const VehicleControls& c, float dt) {
  const BodyFrame t(transform());
  const PhysicsSystem* physics = PhysicsSystem::of(world());
  const Suspension s = gear();
  const float cornerMass = rb.mass / 3;
  RayWheel::probeAll<3>(physics, rb, t, s, {&wheels_[0], &wheels_[1], &wheels_[2]}, ground_);
  grounded_ = 0;
  const float crawl = std::clamp(1 - std::fabs(forwardSpeed()) / 20.0f, 0.2f, 1.0f);
  // The stick back is also the brake (one axis); with the lever open it only lifts the nose,
  // so the take-off roll is not braked.
  const float brakeInput = c.PlaneThrottle < kBrakeThrottle ? c.Brake : 0.0f;
  const Suspension::Rates rates = s.rates(cornerMass);
  for (size_t i = 0; i < wheels_.size(); ++i) {
    RayWheel& w = wheels_[i];
    grounded_ += w.grounded;
    const bool nose = i == 0;
    const Vec3 heading =
        nose ? Quat::angleAxis(c.Yaw * NoseSteer * crawl, t.up) * t.forward : t.forward;
    const float load = w.load(rb, t, s, rates);
    float brake = 0.01f * load;  // rolling resistance
    if (!nose) brake += brakeInput * WheelBrake / 2;
    if (c.PlaneThrottle < 0.02f && brakeInput > 0 && std::fabs(w.rollSpeed) < 0.5f) brake = 1e9f;
    w.push(rb, t, heading, load, 0, brake, GearGrip, cornerMass, dt, 0.8f);
  }
}

void PlaneController::onCollisionEnter(const Collision& collision) {
  if (crashed_) return;
  // Only speed into the surface counts: touching down at 60 m/s with 2 m/s of sink on flat ground
  // is an impact of 2.
  const float impact = std::fabs(dot(collision.relativeVelocity, collision.normal));
  if (impact < CrashSpeed) return;
  // Set before the handlers run, so a further collision while they work is not reported again.
  crashed_ = true;
  Log::info("Plane " + gameObject().name() + " crashed at " + std::to_string(impact) + " m/s");
  // onCrash may destroy this component; the handle allows checking that before OnCrash, a member,
  // is read.
  Ref<PlaneController> self(this);
  if (onCrash) onCrash();
  if (!self.alive()) return;
  for (const Binding& b : OnCrash) b.call();
}

void PlaneController::describe(TypeBuilder<PlaneController>& t) {
  t.inherit<Vehicle>();
  t.field("MaxThrust", &PlaneController::MaxThrust);
  t.field("WingArea", &PlaneController::WingArea);
  t.field("LiftSlope", &PlaneController::LiftSlope);
  t.field("ZeroAngleLift", &PlaneController::ZeroAngleLift);
  t.field("StallAngle", &PlaneController::StallAngle);
  t.field("ParasiteDrag", &PlaneController::ParasiteDrag);
  t.field("InducedDrag", &PlaneController::InducedDrag);
  t.field("SideForce", &PlaneController::SideForce);
  t.field("AirDensity", &PlaneController::AirDensity);
  t.field("CruiseSpeed", &PlaneController::CruiseSpeed);
  t.field("PitchRate", &PlaneController::PitchRate);
  t.field("RollRate", &PlaneController::RollRate);
  t.field("YawRate", &PlaneController::YawRate);
  t.field("ControlResponse", &PlaneController::ControlResponse);
  t.field("Weathervane", &PlaneController::Weathervane);
  t.field("MaxClimbAngle", &PlaneController::MaxClimbAngle);
  t.field("PathResponse", &PlaneController::PathResponse);
  t.field("TakeoffAttitude", &PlaneController::TakeoffAttitude);
  t.field("RotateAt", &PlaneController::RotateAt);
  t.field("MaxBank", &PlaneController::MaxBank);
  t.field("BankResponse", &PlaneController::BankResponse);
  t.field("GearLength", &PlaneController::GearLength);
  t.field("GearRadius", &PlaneController::GearRadius);
  t.field("GearHeight", &PlaneController::GearHeight);
  t.field("NoseGear", &PlaneController::NoseGear);
  t.field("MainGear", &PlaneController::MainGear);
  t.field("MainGearTrack", &PlaneController::MainGearTrack);
  t.field("GearGrip", &PlaneController::GearGrip);
  t.field("WheelBrake", &PlaneController::WheelBrake);
  t.field("NoseSteer", &PlaneController::NoseSteer);
  t.field("CrashSpeed", &PlaneController::CrashSpeed);
  t.field("OnCrash", &PlaneController::OnCrash);
  t.state("Airspeed", &PlaneController::airspeed_);
  t.state("AngleOfAttack", &PlaneController::alpha_);
  t.state("Stalled", &PlaneController::stalled_);
  t.state("Crashed", &PlaneController::crashed_);
  t.state("WheelsOnGround", &PlaneController::grounded_);
}

}  // namespace lr
