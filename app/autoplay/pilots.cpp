#include "app/autoplay/pilots.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/autoplay/route.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/plane_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::autoplay {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

float headingTo(Vec3 forward, Vec3 to) {
  const Vec3 a = flat(forward), b = flat(to);
  return std::atan2(cross(a, b).y, dot(a, b)) * kDegrees;
}

// ---- road ----------------------------------------------------------------------------------

namespace {

// Whether `p` lies inside the object's trigger box (ignoring height), less `margin` on each
// side: a vehicle whose centre is there overlaps the volume whatever its heading.
bool insideVolume(const GameObject& volume, Vec3 p, float margin) {
  for (const Component* c : volume.components()) {
    const auto* box = dynamic_cast<const BoxCollider*>(c);
    if (!box || !box->isTrigger) continue;
    const Vec3 local = volume.transform().inverseTransformPoint(p) - box->center;
    if (std::fabs(local.x) < box->size.x / 2 - margin &&
        std::fabs(local.z) < box->size.z / 2 - margin)
      return true;
  }
  return false;
}

}  // namespace

void RoadPilot::plan(GameObject& vehicle, GameObject& goal) {
  if (GameObject* old = route_.get()) vehicle.world().destroy(*old);
  route_ = {};
  const std::vector<Vec3> corners =
      planRoute(vehicle.world(), vehicle.transform().position(), goal.transform().position());
  if (corners.size() < 2) return;  // none found, or straight there: the final approach does it
  GameObject& route = vehicle.world().createObject("AutoplayRoute");
  for (size_t i = 0; i < corners.size(); ++i)
    vehicle.world()
        .createObject("Corner" + std::to_string(i), &route)
        .transform()
        .setPosition(corners[i]);
  route_ = &route;
}

bool RoadPilot::drive(GameObject& vehicle, GameObject* goal, float keepAway, float dt) {
  AIDriver* ai = driver_.get();
  if (ai && &ai->gameObject() != &vehicle) {
    release();
    ai = nullptr;
  }
  if (!ai) {
    ai = vehicle.getComponent<AIDriver>();
    if (!ai) ai = &vehicle.addComponent<AIDriver>();
    driver_ = ai;
  }
  if (!goal) {
    ai->setEnabled(false);
    return true;
  }
  const Vec3 here = vehicle.transform().position();
  const float gap = flat(goal->transform().position() - here).length() - keepAway;
  if (goal_.get() != goal) {
    goal_ = goal;
    holding_ = false;
    plan(vehicle, *goal);
    best_ = gap;
    waiting_ = 0;
  }
  // Not getting nearer: round whatever it ran into, from here.
  if (gap < best_ - 2) {
    best_ = gap;
    waiting_ = 0;
  } else if (!holding_ && (waiting_ += dt) > kReplanAfter) {
    plan(vehicle, *goal);
    best_ = gap;
    waiting_ = 0;
  }

  // The driver chases a point without ever quite standing on it; the bot stops it there, or
  // as soon as it is well inside the point's volume.
  const bool arrived = keepAway <= 0 && insideVolume(*goal, here, 0.5f);
  holding_ = arrived || gap < (holding_ ? kDrift : kArrived);
  // Plans its braking gently, so it comes in slowly enough to stop on the point.
  ai->BrakingDecel = kApproachDecel;
  ai->StopDistance = keepAway;
  if (route_ && gap > kFinalApproach && !ai->finished()) {
    ai->Path = route_.get();
    ai->Loop = false;
    ai->Target = {};
  } else {
    ai->Target = goal;
  }
  ai->setEnabled(!holding_);
  return holding_;
}

void RoadPilot::release() {
  if (AIDriver* ai = driver_.get()) {
    ai->setEnabled(false);
    if (GameObject* old = route_.get()) ai->world().destroy(*old);
  }
  driver_ = {};
  goal_ = {};
  route_ = {};
  holding_ = false;
}

// ---- plane ---------------------------------------------------------------------------------

PlaneInputs PlanePilot::fly(const PlaneController& plane, Vec3 goal, World& world) {
  PlaneInputs in;
  const Transform& t = plane.transform();
  const Vec3 here = t.position();
  const Rigidbody* body = plane.body();
  const Vec3 velocity = body ? body->velocity() : Vec3{};
  const float distance = flat(goal - here).length();

  // The lever holds an airspeed: brisk in the cruise, slower down the glide.
  const float stall = plane.stallSpeed();
  const bool gliding = distance < (here.y - goal.y) / kGlide + 100;
  const float wantSpeed = stall * (gliding ? kApproachSpeed : kCruiseSpeed);
  // On the runway and just off it: full power, whatever the airspeed.
  const bool climbingOut = plane.wheelsOnGround() > 0 || here.y < goal.y + 10;
  if (climbingOut && !gliding)
    in.lever = plane.Controls.PlaneThrottle < 1 ? 1 : 0;
  else
    in.lever = plane.airspeed() < wantSpeed - 2 ? 1 : plane.airspeed() > wantSpeed + 2 ? -1 : 0;

  // On the runway: straight on until the wing can carry it, then the nose comes up.
  if (plane.wheelsOnGround() > 0 && plane.airspeed() < stall * 1.3f) return in;

  // The height to be at: cruise above the ground below, then the glide down to the point.
  float ground = goal.y;
  if (const PhysicsSystem* physics = PhysicsSystem::of(world)) {
    if (const auto hit =
            physics->raycast(here, Vec3{0, -1, 0}, 2000, kDefaultRaycastLayers, false, body))
      ground = here.y - hit->distance;
  }
  const float glidePath = goal.y + 1 + distance * kGlide;
  float wantHeight = std::max(ground, goal.y) + kCruiseHeight;
  if (glidePath < wantHeight && distance < 2000) wantHeight = glidePath;
  // Climb and sink rates it asks for, and the stick that gets them: the stick asks for a
  // climb angle, up to the plane's MaxClimbAngle at full stick.
  const float wantClimb = std::clamp((wantHeight - here.y) * 0.4f, -5.0f, 6.0f);
  const float speed = std::max(velocity.length(), 1.0f);
  const float wantAngle = std::asin(std::clamp(wantClimb / speed, -1.0f, 1.0f)) * kDegrees;
  in.vertical = -std::clamp(wantAngle / std::max(plane.MaxClimbAngle, 1.0f), -1.0f, 1.0f);

  // Bank towards the point, less as the nose comes onto it.
  const float offAim = headingTo(t.forward(), goal - here);
  // The stick asks for a bank, up to the plane's MaxBank at full stick.
  const float wantBank = std::clamp(offAim * 1.5f, -kMaxBank, kMaxBank);
  in.horizontal = std::clamp(wantBank / std::max(plane.MaxBank, 1.0f), -1.0f, 1.0f);
  return in;
}

// ---- ship ----------------------------------------------------------------------------------

ShipInputs ShipPilot::steer(const GameObject& ship, Vec3 goal, float dt) {
  const Transform& t = ship.transform();
  const Vec3 here = t.position();
  ShipInputs in;
  in.vertical = 1;
  const float offAim = headingTo(t.forward(), goal - here);
  in.horizontal = std::clamp(offAim / 30.0f, -1.0f, 1.0f);
  // Held up by a bank: the hull does not move although the throttle is open. Swing hard away
  // for a while (the boat turns slowly at a standstill, but it turns).
  const float moved = seen_ ? flat(here - last_).length() : 1;
  last_ = here;
  seen_ = true;
  stuck_ = dt > 0 && moved / dt < 0.2f ? stuck_ + dt : 0;
  if (stuck_ > 2) {
    turning_ = 3;
    stuck_ = 0;
  }
  if (turning_ > 0) {
    turning_ -= dt;
    in.horizontal = offAim > 0 ? -1.0f : 1.0f;
  }
  return in;
}

}  // namespace lr::autoplay
