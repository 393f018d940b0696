#include "platform/kits/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {

// Metres per second in one km/h: 100 km/h times this is about 27.8 m/s. Speed fields are in km/h,
// the physics in m/s.
constexpr float kKmh = 1.0f / 3.6f;
constexpr float kGravity = 9.81f;
// Radians in one degree, so dividing radians by it gives degrees.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
// Below this ground speed the car counts as standing: Brake then selects reverse, Throttle
// forwards again.
constexpr float kStandstill = 0.8f;
// Drive force fades out over the last tenth of the top speed.
constexpr float kTaper = 0.1f;
// A share of the sideways slip each wheel takes out per step; all of it makes grip twitchy.
constexpr float kLateralResponse = 0.85f;

Vec3 rotateAbout(Vec3 v, Vec3 axis, float degrees) { return Quat::angleAxis(degrees, axis) * v; }

}  // namespace

// The pointer argument is unnamed and only selects the overload. The table is built on the first
// call and lives on, so the returned reference stays valid.
const EnumDesc& describeEnum(DriveType*) {
  static const EnumDesc desc{"DriveType",
                             {{"Rear", static_cast<int>(DriveType::Rear)},
                              {"Front", static_cast<int>(DriveType::Front)},
                              {"All", static_cast<int>(DriveType::All)}}};
  return desc;
}

// Linear between the two ends: a stat of 75 gives 12 - 3.5 = 8.5 s. The clamp keeps the result
// between 5 and 12, so applyStats can divide by it.
float VehicleController::zeroToHundredSeconds(float accelerationStat) {
  return 12.0f - 7.0f * std::clamp(accelerationStat, 0.0f, 150.0f) / 150.0f;
}

void VehicleController::applyStats(const VehicleStats& s) {
  const float speed = std::clamp(s.speed, 0.0f, 360.0f);
  const float handling = std::clamp(s.handling, 0.0f, 100.0f) / 100.0f;
  TopSpeed = 60.0f + speed / 3.0f;
  const Rigidbody* rb = body();
  const float mass = rb ? rb->mass : 1200.0f;
  // Force for 0-100 km/h in the stat's time, with a fifth more for drag and rolling losses.
  const float force = mass * (100.0f * kKmh) / zeroToHundredSeconds(s.acceleration) * 1.2f;
  EngineTorque = force * WheelRadius;
  MaxSteerAngle = 26.0f + 14.0f * handling;
  Grip = 1.0f + 0.5f * handling;
}

float VehicleController::fullLock(float speed) const {
  const float v = std::fabs(speed);
  const float fast = std::clamp(v / std::max(TopSpeed * kKmh, 1.0f), 0.0f, 1.0f);
  const float share = CorneringShare + (HighSpeedCorneringShare - CorneringShare) * fast;
  // A car on a circle of radius r turns its wheels by atan(wheelbase / r), and the circle
  // it can hold at v with sideways acceleration a is r = v² / a.
  const float pull = std::max(share * Grip * kGravity, 0.0f);
  const float angle = std::atan2(WheelBase * pull, std::max(v * v, 1e-6f)) / kDeg;
  return std::clamp(angle, 0.0f, MaxSteerAngle);
}

float VehicleController::compression(int wheel) const {
  // The negated test also turns away a NaN length, and a zero one that would divide by zero.
  if (wheel < 0 || wheel >= 4 || !(SuspensionLength > 0)) return 0;
  return std::clamp(wheels_[static_cast<size_t>(wheel)].compression / SuspensionLength, 0.0f, 1.0f);
}

Suspension VehicleController::suspension() const {
  return {SuspensionLength, WheelRadius, SuspensionFrequency, SuspensionDamping};
}

// The order front left, front right, rear left, rear right is a contract: push() pairs wheels 0/1
// and 2/3 as axles, and WheelModels follows it too. With the default sizes the front mounts sit at
// x ±0.8 and z 1.3.
void VehicleController::layoutWheels() {
  const float x = TrackWidth * 0.5f;
  const float zf = AxleOffset + WheelBase * 0.5f;
  const float zr = AxleOffset - WheelBase * 0.5f;
  wheels_[0].mount = {-x, MountHeight, zf};
  wheels_[1].mount = {x, MountHeight, zf};
  wheels_[2].mount = {-x, MountHeight, zr};
  wheels_[3].mount = {x, MountHeight, zr};
  for (size_t i = 0; i < 4; ++i) wheels_[i].front = i < 2;
}

void VehicleController::awake() { layoutWheels(); }

void VehicleController::start() {
  // With any one stat set, the others count as 0 rather than keeping the scene's tuning: SpeedStat
  // 90 alone gives 90 km/h, but also the slowest acceleration and grip 1.0.
  if (SpeedStat > 0 || HandlingStat > 0 || AccelerationStat > 0)
    applyStats({SpeedStat, HandlingStat, AccelerationStat});
  // Laid out again so that sizes changed since awake() count. Later changes to them do not move
  // the mounts.
  layoutWheels();
}

void VehicleController::fixedUpdate() {
  Rigidbody* rb = body();
  if (!rb || !rb->simulated() || rb->isKinematic) return;
  const float dt = world().time().deltaTime;
  if (!(dt > 0)) return;
  const VehicleControls c = Controls.clamped();

  // Steering follows the input at SteerSpeed and turns less the faster the car goes.
  const BodyFrame frame(transform());
  const float fs = dot(rb->velocity(), frame.forward);  // forwardSpeed(), on the step's frame
  steer_ += std::clamp(c.Steer - steer_, -SteerSpeed * dt, SteerSpeed * dt);
  steerAngle_ = steer_ * fullLock(fs);

  // Gear: Brake held at a standstill selects reverse; Throttle at a standstill, forwards.
  const bool standing = std::fabs(fs) < kStandstill;
  const bool braking = !reverse_ && c.Brake > 0.1f && c.Throttle < 0.1f;
  stoppedBraking_ = standing && braking ? stoppedBraking_ + dt : 0;
  if (standing) {
    if (braking && stoppedBraking_ >= ReverseDelay) reverse_ = true;
    if (reverse_ && c.Throttle > 0.1f && c.Brake < 0.1f) reverse_ = false;
  }

  const PhysicsSystem* physics = PhysicsSystem::of(world());
  const Suspension s = suspension();
  RayWheel::probeAll<4>(physics, *rb, frame, s,
                        {&wheels_[0], &wheels_[1], &wheels_[2], &wheels_[3]}, ground_);
  grounded_ = 0;
  for (const Wheel& w : wheels_) grounded_ += w.grounded;
  push(*rb, frame, c, dt);
  rightItself(*rb, dt);
}

void VehicleController::push(Rigidbody& rb, const BodyFrame& t, const VehicleControls& c,
                             float dt) {
  const Suspension s = suspension();
  const Vec3 up = t.up;
  const Vec3 fwd = t.forward;
  const Vec3 v = rb.velocity();
  const float cornerMass = rb.mass / 4;
  const Suspension::Rates rates = s.rates(cornerMass);
  const float k = rates.stiffness;
  const float fs = dot(v, fwd);
  const float radius = std::max(WheelRadius, 0.05f);

  // Drive (signed, along the car) and brake (0..1) from the gear and the pedals.
  const float driveInput = reverse_ ? -c.Brake : c.Throttle;
  const float brakeInput = reverse_ ? c.Throttle : c.Brake;
  const float limit = reverse_ ? ReverseSpeed * kKmh : TopSpeed * kKmh;
  const float along = reverse_ ? -fs : fs;
  const float taper = std::clamp((limit - along) / std::max(limit * kTaper, 0.1f), 0.0f, 1.0f);
  auto driven = [this](const Wheel& w) {
    return Drive == DriveType::All || (Drive == DriveType::Front) == w.front;
  };
  const auto drivenCount = std::count_if(wheels_.begin(), wheels_.end(), driven);
  const float perDriven = 1.0f / static_cast<float>(std::max<long>(drivenCount, 1));
  const float driveForce = driveInput * taper * EngineTorque / radius * perDriven;
  // With the pedal of the gear engaged released, the engine drags on the driven wheels.
  const float engineBrake = driveInput == 0 ? EngineBraking * rb.mass * kGravity * perDriven : 0.0f;

  // Anti-roll: each axle's difference in compression pushes the lower side up.
  float roll[4] = {};
  for (size_t axle = 0; axle < 4; axle += 2) {
    const float f = (wheels_[axle].compression - wheels_[axle + 1].compression) * k * AntiRoll;
    roll[axle] = f;
    roll[axle + 1] = -f;
  }

  const Vec3 steered = rotateAbout(fwd, up, steerAngle_);  // both front wheels point so
  // The wheels' forces go on together once all are worked out (none reads the body's forces).
  std::array<Vec3, 4> forces, points;
  size_t pushing = 0;
  for (size_t i = 0; i < 4; ++i) {
    Wheel& w = wheels_[i];
    const Vec3 heading = w.front ? steered : fwd;
    const float load = w.load(rb, t, s, rates, roll[i]);
    const bool locked = c.Handbrake && !w.front;
    float brake = brakeInput * BrakeTorque / radius / 4 + RollingResistance * load;
    if (locked) brake += HandbrakeTorque / radius / 2;
    if (driven(w) && !locked) brake += engineBrake;
    // With no pedal at a crawl, the brakes hold the car instead of letting it creep.
    if (driveInput == 0 && std::fabs(w.rollSpeed) < kStandstill) brake = 1e9f;
    const float drive = driven(w) && !locked ? driveForce : 0;
    if (w.tyreForce(t, heading, load, drive, brake, Grip * (locked ? HandbrakeGrip : 1.0f),
                    cornerMass, dt, kLateralResponse, forces[pushing]))
      points[pushing++] = w.contact();
  }
  rb.addForcesAtPositions({forces.data(), pushing}, {points.data(), pushing});

  const float speed2 = v.sqrLength();
  if (grounded_ > 0) rb.addForce(-up * (Downforce * speed2));
  if (speed2 > 1e-6f) rb.addForce(-v * (AirDrag * std::sqrt(speed2)));
}

void VehicleController::rightItself(Rigidbody& rb, float dt) {
  const Vec3 up = transform().up();
  // An up.y below 0.35 means tilted by more than about 70°. One step that fails any of the three
  // tests restarts the count.
  const bool stuck = up.y < 0.35f && grounded_ < 2 && rb.velocity().length() < 2.0f;
  upsideDown_ = stuck ? upsideDown_ + dt : 0;
  if (upsideDown_ < 1.5f) return;
  // Gently: a lift a little above the weight takes the car off its roof, and a damped turn
  // about its long axis rolls it back onto its wheels, where it drops once it is upright enough.
  const Vec3 fwd = transform().forward();
  Vec3 axis = cross(up, Vec3::up());
  axis = axis - fwd * dot(axis, fwd);
  if (axis.sqrLength() < 1e-4f) axis = fwd;
  const Vec3 w = rb.angularVelocity();
  rb.addTorque(axis.normalized() * 5.0f - w * 2.5f, ForceMode::Acceleration);
  // Acceleration mode leaves the mass out, so a bus lifts like a small car. Against gravity of
  // 9.81 the spare lift is 0.49 m/s² and the damping settles it near 0.33 m/s, below the 2 m/s
  // that would reset the timer.
  rb.addForce(Vec3::up() * (1.05f * kGravity) - rb.velocity() * 1.5f, ForceMode::Acceleration);
}

void VehicleController::update() {
  const float dt = world().time().deltaTime;
  const Transform& t = transform();
  const BodyFrame frame(t);
  for (size_t i = 0; i < 4 && i < WheelModels.size(); ++i) {
    GameObject* model = WheelModels[i].get();
    if (!model) continue;
    Wheel& w = wheels_[i];
    // At 10 m/s on a 0.35 m wheel, a 1/60 s frame adds about 27°. The wrap keeps the angle small,
    // so float precision lasts over a long drive.
    w.spin = std::fmod(w.spin + w.rollSpeed / std::max(WheelRadius, 0.05f) * dt / kDeg, 360.0f);
    model->transform().setPosition(w.centre(frame, suspension()));
    const float yaw = w.front ? steerAngle_ : 0;
    // The rightmost turn applies first: the wheel spins about its own axle, then steers, then
    // follows the car. With the last two swapped, the axle would not turn with the steering.
    model->transform().setRotation(t.rotation() * Quat::euler(0, yaw, 0) *
                                   Quat::euler(w.spin, 0, 0));
  }
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
  t.inherit<Vehicle>();
  t.field("TopSpeed", &VehicleController::TopSpeed);
  t.field("ReverseSpeed", &VehicleController::ReverseSpeed);
  t.field("ReverseDelay", &VehicleController::ReverseDelay);
  t.field("EngineTorque", &VehicleController::EngineTorque);
  t.field("BrakeTorque", &VehicleController::BrakeTorque);
  t.field("HandbrakeTorque", &VehicleController::HandbrakeTorque);
  t.field("MaxSteerAngle", &VehicleController::MaxSteerAngle);
  t.field("CorneringShare", &VehicleController::CorneringShare);
  t.field("HighSpeedCorneringShare", &VehicleController::HighSpeedCorneringShare);
  t.field("SteerSpeed", &VehicleController::SteerSpeed);
  t.field("Grip", &VehicleController::Grip);
  t.field("HandbrakeGrip", &VehicleController::HandbrakeGrip);
  t.field("Drive", &VehicleController::Drive);
  t.field("WheelRadius", &VehicleController::WheelRadius);
  t.field("WheelBase", &VehicleController::WheelBase);
  t.field("TrackWidth", &VehicleController::TrackWidth);
  t.field("AxleOffset", &VehicleController::AxleOffset);
  t.field("MountHeight", &VehicleController::MountHeight);
  t.field("SuspensionLength", &VehicleController::SuspensionLength);
  t.field("SuspensionFrequency", &VehicleController::SuspensionFrequency);
  t.field("SuspensionDamping", &VehicleController::SuspensionDamping);
  t.field("AntiRoll", &VehicleController::AntiRoll);
  t.field("Downforce", &VehicleController::Downforce);
  t.field("AirDrag", &VehicleController::AirDrag);
  t.field("RollingResistance", &VehicleController::RollingResistance);
  t.field("EngineBraking", &VehicleController::EngineBraking);
  t.field("SpeedStat", &VehicleController::SpeedStat);
  t.field("HandlingStat", &VehicleController::HandlingStat);
  t.field("AccelerationStat", &VehicleController::AccelerationStat);
  t.field("WheelModels", &VehicleController::WheelModels);
  t.state("Grounded", &VehicleController::grounded_);
  t.state("Reversing", &VehicleController::reverse_);
  t.state("SteerAngle", &VehicleController::steerAngle_);
}

}  // namespace lr
