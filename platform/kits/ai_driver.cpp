#include "platform/kits/ai_driver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/kits/vehicle.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {

constexpr float kKmh = 1.0f / 3.6f;
constexpr float kRad = 180.0f / std::numbers::pi_v<float>;
// Round an obstacle it creeps at this speed; closer than the bumper distance it stops.
constexpr float kCrawl = 2.5f;
constexpr float kBumper = 2.6f;
// Steps between the forward rays' looks: with something in their reach, and with none.
constexpr int kLookSteps = 2;
constexpr int kClearLookSteps = 4;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Signed angle from a to b about the vertical, degrees; positive turns right.
float headingTo(Vec3 a, Vec3 b) {
  a = flat(a);
  b = flat(b);
  return std::atan2(cross(a, b).y, dot(a, b)) * kRad;
}

}  // namespace

const std::vector<GameObject*>& AIDriver::waypoints() const {
  static const std::vector<GameObject*> none;
  const GameObject* path = Path.get();
  return path ? path->children() : none;
}

Vehicle* AIDriver::vehicle() {
  if (Vehicle* v = vehicle_.get()) return v;
  Vehicle* v = gameObject().getComponent<Vehicle>();
  vehicle_ = Ref<Vehicle>(v);
  return v;
}

const Rigidbody* AIDriver::targetBody() const {
  GameObject* target = Target.get();
  if (!target) return nullptr;
  if (!(bodyOf_ == Target) || !targetBody_) {
    bodyOf_ = Target;
    targetBody_ = Ref<Rigidbody>(target->getComponentInParent<Rigidbody>());
  }
  return targetBody_.get();
}

void AIDriver::release(Vehicle& v) const {
  v.Controls.Throttle = 0;
  v.Controls.Brake = 0;
  v.Controls.Steer = 0;
  // The handbrake brings it to a halt and holds it there; a held Brake would select reverse.
  v.Controls.Handbrake = true;
}

void AIDriver::onDisable() {
  if (Vehicle* v = vehicle()) release(*v);
  stuck_ = reversing_ = 0;
  sinceLook_ = 1 << 20;
  clearAhead_ = false;
  dodge_ = 0;
  sensorSpeed_ = 1e9f;
}

// The point to steer for and the speed to be doing now, given the bends ahead.
Vec3 AIDriver::goal(const std::vector<GameObject*>& points, float& speed) {
  const Vec3 here = transform().position();
  const float top = MaxSpeed * kKmh;
  if (GameObject* target = Target.get()) {
    const Vec3 there = target->transform().position();
    const float gap = std::max(0.0f, flat(there - here).length() - StopDistance);
    float theirs = 0;
    if (const Rigidbody* rb = targetBody()) theirs = flat(rb->velocity()).length();
    // Fast enough to close in, slow enough to stop at StopDistance.
    speed = std::min(top, std::sqrt(2 * BrakingDecel * gap) + theirs);
    return there;
  }
  if (points.empty() || finished_) {
    speed = 0;
    return here;
  }
  const int n = static_cast<int>(points.size());
  waypoint_ = std::clamp(waypoint_, 0, n - 1);
  // The current waypoint and the three after it, each read once.
  Vec3 next[4];
  while (flat((next[0] = points[static_cast<size_t>(waypoint_)]->transform().position()) - here)
             .length() < ReachRadius) {
    if (waypoint_ + 1 < n) {
      ++waypoint_;
    } else if (Loop) {
      waypoint_ = 0;
      ++laps_;
    } else {
      finished_ = true;
      speed = 0;
      return here;
    }
  }
  for (int k = 1; k < 4; ++k) {
    int i = waypoint_ + k;
    i = Loop ? i % n : std::min(i, n - 1);
    next[k] = points[static_cast<size_t>(i)]->transform().position();
  }
  // The bends at the next two waypoints after the current one stay while those four do.
  if (!std::equal(next, next + 4, bendsOf_.begin())) {
    std::copy(next, next + 4, bendsOf_.begin());
    for (int k = 1; k < 3; ++k)
      bends_[static_cast<size_t>(k - 1)] =
          std::fabs(headingTo(next[k] - next[k - 1], next[k + 1] - next[k]));
  }
  // The speed for each of the next bends, less the braking still possible before it.
  speed = top;
  float ahead = flat(next[0] - here).length();
  Vec3 from = here;
  for (int k = 0; k < 3; ++k) {
    const bool last = !Loop && waypoint_ + k >= n - 1;
    const Vec3 p = next[k];
    // It turns within about two reach radii round a waypoint: a bend of `bend` degrees there
    // is an arc of that radius, taken at the speed CornerGrip allows; 0 at the end of the way.
    float bend = 0;
    if (!last)
      bend = k == 0 ? std::fabs(headingTo(p - from, next[k + 1] - p))
                    : bends_[static_cast<size_t>(k - 1)];
    const float corner = last ? 0.0f : std::min(top, cornerSpeed(bend));
    speed = std::min(speed, std::sqrt(corner * corner + 2 * BrakingDecel * ahead));
    if (last) break;
    ahead += flat(next[k + 1] - p).length();
    from = p;
  }
  // Nearing a waypoint, the aim slides towards the next one, so the turn starts early and
  // the car does not run wide.
  if (!Loop && waypoint_ >= n - 1) return next[0];
  const float near = flat(next[0] - here).length();
  const float blend = std::clamp(2 - near / ReachRadius, 0.0f, 1.0f) * 0.5f;
  return lerp(next[0], next[1], blend);
}

float AIDriver::cornerSpeed(float bendDegrees) const {
  if (bendDegrees < 1) return 1e9f;
  const float radius = 2 * ReachRadius / (bendDegrees / kRad);
  return std::sqrt(std::max(CornerGrip, 0.1f) * radius);
}

// Steering away from what the forward rays see (-1..1), and a lower speed when it is close.
float AIDriver::avoid(const Rigidbody& rb, float& speed, bool& clear) const {
  clear = false;
  const PhysicsSystem* physics = PhysicsSystem::of(world());
  if (!physics) return 0;
  const Transform& t = transform();
  const Vec3 fwd = t.forward();
  const float v = std::max(0.0f, dot(rb.velocity(), fwd));
  const float length = SensorLength + v * 1.2f;
  const Vec3 origin = t.position() + t.up() * 0.5f;
  const Rigidbody* chased = targetBody();
  // Straight ahead and 25° to each side, in one query.
  // 25° either way about the car's up: forward and right mixed.
  const Vec3 side = t.right() * 0.42261826f, ahead = fwd * 0.90630779f;
  const Ray rays[3] = {{origin, fwd}, {origin, ahead - side}, {origin, ahead + side}};
  std::optional<RaycastHit> hits[3];
  physics->raycastMany(rays, length, hits, kDefaultRaycastLayers, &rb, &sight_);
  auto seen = [&](const std::optional<RaycastHit>& hit) -> float {
    if (!hit || (chased && hit->rigidbody == chased)) return length;
    // The ground seen by a car nosing down a slope is no obstacle.
    if (hit->normal.y > 0.7f) return length;
    return hit->distance;
  };
  const float centre = seen(hits[0]), left = seen(hits[1]), right = seen(hits[2]);
  const float nearest = std::min({centre, left, right});
  // Slow for it, to a crawl that still lets it steer round; stop only when it is at the bumper.
  if (nearest < length)
    speed = std::min(
        speed, centre < kBumper
                   ? 0.0f
                   : std::max(kCrawl, std::sqrt(2 * BrakingDecel * std::max(0.0f, nearest - 3))));
  clear = nearest >= length;
  if (clear) return 0;
  // Turn towards the side with more room, harder the nearer the obstacle.
  const float urgency = 1 - nearest / length;
  return (left < right ? 1.0f : -1.0f) * std::clamp(urgency * 1.5f, 0.0f, 1.0f);
}

void AIDriver::fixedUpdate() {
  Vehicle* vehicle = this->vehicle();
  Rigidbody* rb = vehicle ? vehicle->body() : nullptr;
  if (!vehicle || !rb) return;
  const float dt = world().time().deltaTime;
  VehicleControls& c = vehicle->Controls;
  const std::vector<GameObject*>& points = waypoints();
  float speed = 0;
  const Vec3 aim = goal(points, speed);
  const Transform& t = transform();
  const float v = vehicle->forwardSpeed();
  // Degrees from the nose to the aim, positive to the right.
  const float offAim = headingTo(t.forward(), aim - t.position());

  if (reversing_ > 0) {
    // Backing out: straight back with the wheel turned away from the way it wants to go, so
    // that it comes out facing past the obstacle.
    reversing_ -= dt;
    c.Throttle = 0;
    c.Brake = 1;
    c.Steer = offAim > 0 ? -1.0f : 1.0f;
    c.Handbrake = false;
    return;
  }

  float steer = std::clamp(offAim / 30.0f, -1.0f, 1.0f);
  const bool wantsToGo = speed > 1;
  // The forward rays look every other step (25 times a second) while something is within
  // their reach, and every fourth while the way was clear (a car at 20 m/s moves 1.6 m between
  // looks, against a reach of 30 m); between, the last look holds.
  if (++sinceLook_ >= (clearAhead_ ? kClearLookSteps : kLookSteps)) {
    sinceLook_ = 0;
    sensorSpeed_ = 1e9f;
    dodge_ = avoid(*rb, sensorSpeed_, clearAhead_);
  }
  speed = std::min(speed, sensorSpeed_);
  const float dodge = dodge_;
  if (dodge != 0) steer = std::clamp(steer * 0.3f + dodge, -1.0f, 1.0f);
  // An aim behind it: go round at bend speed rather than at full speed.
  if (std::fabs(offAim) > 45) speed = std::min(speed, cornerSpeed(std::fabs(offAim)));
  // The circle from here through the aim, tangent to the nose, has radius d / (2 sin off):
  // faster than CornerGrip holds on it and the car would run wide, or circle the aim for ever.
  const float across = std::sin(std::fabs(offAim) / kRad);
  if (across > 0.05f) {
    const float radius = flat(aim - t.position()).length() / (2 * across);
    speed = std::min(speed, std::max(kCrawl, std::sqrt(std::max(CornerGrip, 0.1f) * radius)));
  }
  targetSpeed_ = speed;

  const float error = speed - v;
  c.Steer = steer;
  c.Throttle = std::clamp(error * 0.5f, 0.0f, 1.0f);
  c.Brake = error < -1.0f ? std::clamp(-error * 0.3f, 0.0f, 1.0f) : 0.0f;
  // A standing car whose target speed is 0 holds still instead of selecting reverse.
  if (speed < 0.1f && std::fabs(v) < 0.5f) c.Brake = 0;
  c.Handbrake = false;

  // Stuck: somewhere to go, but not moving (pushing against something, or facing something
  // too close to drive on).
  const bool stuck = wantsToGo && std::fabs(v) < 0.5f;
  stuck_ = stuck ? stuck_ + dt : 0;
  if (stuck_ > StuckTime) {
    stuck_ = 0;
    // A held Brake stands a moment before it selects reverse: back out for as long again.
    const auto* car = dynamic_cast<const VehicleController*>(vehicle);
    reversing_ = ReverseTime + (car ? car->ReverseDelay : 0.0f);
  }
}

void AIDriver::describe(TypeBuilder<AIDriver>& t) {
  t.field("Path", &AIDriver::Path);
  t.field("Loop", &AIDriver::Loop);
  t.field("Target", &AIDriver::Target);
  t.field("MaxSpeed", &AIDriver::MaxSpeed);
  t.field("CornerGrip", &AIDriver::CornerGrip);
  t.field("BrakingDecel", &AIDriver::BrakingDecel);
  t.field("ReachRadius", &AIDriver::ReachRadius);
  t.field("StopDistance", &AIDriver::StopDistance);
  t.field("SensorLength", &AIDriver::SensorLength);
  t.field("StuckTime", &AIDriver::StuckTime);
  t.field("ReverseTime", &AIDriver::ReverseTime);
  t.state("Waypoint", &AIDriver::waypoint_);
  t.state("Laps", &AIDriver::laps_);
  t.state("Finished", &AIDriver::finished_);
}

}  // namespace lr
