/*
 * Places a camera relative to a target each frame. A virtual desired() gives the wanted pose,
 * lateUpdate() eases the offset from the pose's pivot towards it, keepOutOfWalls() shortens the
 * result where a sphere sweep hits something, and the rotation then eases towards the aim as seen
 * from that final place. snap() does the same without easing and records the target, which is how
 * lateUpdate() notices a new one. The subclasses supply their own desired().
 */
#include "platform/kits/follow_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr {

namespace {

// Share of the remaining gap to close in dt seconds, independent of frame rate: two half steps
// leave the same gap as one whole step. A rate of 5 and a dt of 0.02 give 1 - exp(-0.1), about
// 0.095; a negative rate counts as 0 and closes nothing.
float ease(float rate, float dt) { return 1 - std::exp(-std::max(rate, 0.0f) * dt); }

Quat slerpTowards(Quat from, Quat to, float t) {
  // Nlerp on the short way round: smooth enough for a camera's per-frame easing.
  float d = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
  // q and -q are the same rotation, so a negative dot product flips the sign of `to`; otherwise
  // the blend would take the long way round.
  const float s = d < 0 ? -1.0f : 1.0f;
  Quat q{from.x + (s * to.x - from.x) * t, from.y + (s * to.y - from.y) * t,
         from.z + (s * to.z - from.z) * t, from.w + (s * to.w - from.w) * t};
  return q.normalized();
}

Quat aimFrom(Vec3 from, Vec3 at, Vec3 up) {
  const Vec3 dir = at - from;
  // With the two points this close there is no direction to normalise, so the rotation falls back
  // to identity.
  if (dir.sqrLength() < 1e-8f) return Quat::identity();
  return Quat::lookRotation(dir.normalized(), up);
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

// ---- FollowRig ---------------------------------------------------------------------------

Rigidbody* FollowRig::targetBody(GameObject& target) const {
  return target.getComponentInParent<Rigidbody>();
}

FollowRig::Pose FollowRig::desired(GameObject& target) const {
  const Vec3 p = target.transform().position();
  return {p, transform().position(), p, Vec3::up()};
}

Vec3 FollowRig::keepOutOfWalls(const Pose& pose, GameObject& target) const {
  const PhysicsSystem* physics = PhysicsSystem::of(world());
  const Vec3 span = pose.position - pose.pivot;
  const float length = span.length();
  // Guards the division by length below. A pose whose pivot and position coincide, as in the hood
  // view, leaves here without a sweep.
  if (!physics || length < 1e-4f) return pose.position;
  const auto hit = physics->sphereCast(pose.pivot, WallRadius, span / length, length,
                                       kDefaultRaycastLayers, targetBody(target));
  if (!hit) return pose.position;
  // A hit at 3 with a margin of 0.1 puts the camera 2.9 from the pivot; a hit nearer than the
  // margin puts it on the pivot, not behind it.
  return pose.pivot + span / length * std::max(0.0f, hit->distance - WallMargin);
}

void FollowRig::snap() {
  GameObject* target = Target.get();
  if (!target) return;
  const Pose pose = desired(*target);
  const Vec3 at = keepOutOfWalls(pose, *target);
  transform().setPositionAndRotation(at, aimFrom(at, pose.aim, pose.up));
  // Keeps the wanted offset, not the wall-shortened one, so the camera moves back out as soon as
  // the obstacle is gone.
  offset_ = pose.position - pose.pivot;
  followed_ = target->handleId();
}

void FollowRig::lateUpdate() {
  GameObject* target = Target.get();
  if (!target) return;
  if (target->handleId() != followed_) {
    snap();
    return;
  }
  const float dt = world().time().deltaTime;
  const Pose pose = desired(*target);
  Transform& t = transform();
  // The place eases in the target's frame, so a fast target is not trailed further behind:
  // only changes of the wanted place (a turn, a climb, a new view) lag.
  offset_ = lerp(offset_, pose.position - pose.pivot, ease(PositionLag, dt));
  const Vec3 eased = pose.pivot + offset_;
  // The walls are tested for the eased place: the lag never drags the camera through one.
  const Vec3 at = keepOutOfWalls({pose.pivot, eased, pose.aim, pose.up}, *target);
  t.setPosition(at);
  // The aim is taken from the wall-tested place, so the view stays on the aim point even when the
  // camera has been pulled in.
  t.setRotation(slerpTowards(t.rotation(), aimFrom(at, pose.aim, pose.up), ease(RotationLag, dt)));
}

void FollowRig::describe(TypeBuilder<FollowRig>& t) {
  t.field("Target", &FollowRig::Target);
  t.field("PositionLag", &FollowRig::PositionLag);
  t.field("RotationLag", &FollowRig::RotationLag);
  t.field("WallRadius", &FollowRig::WallRadius);
  t.field("WallMargin", &FollowRig::WallMargin);
}

// ---- AutoFollowRig -------------------------------------------------------------------------

FollowRig::Pose AutoFollowRig::desired(GameObject& target) const {
  const Transform& t = target.transform();
  const Vec3 p = t.position();
  // Blends world up with the target's up; the blend is shorter than a unit vector, hence the
  // normalising.
  const Vec3 up = (lerp(Vec3::up(), t.up(), std::clamp(Banking, 0.0f, 1.0f))).normalized();
  Pose pose;
  pose.pivot = p + up * (Height * 0.3f);
  // Uses the target's own forward axis, so in a climb the camera sinks below the target instead of
  // staying level behind it.
  pose.position = p - t.forward() * Distance + up * Height;
  pose.aim = p + t.forward() * (Distance * 0.5f);
  pose.up = up;
  return pose;
}

void AutoFollowRig::describe(TypeBuilder<AutoFollowRig>& t) {
  t.inherit<FollowRig>();
  t.field("Distance", &AutoFollowRig::Distance);
  t.field("Height", &AutoFollowRig::Height);
  t.field("Banking", &AutoFollowRig::Banking);
}

// ---- VehicleCamera -------------------------------------------------------------------------

const EnumDesc& describeEnum(CameraView*) {
  static const EnumDesc desc{"CameraView",
                             {{"Chase", static_cast<int>(CameraView::Chase)},
                              {"Hood", static_cast<int>(CameraView::Hood)},
                              {"Far", static_cast<int>(CameraView::Far)}}};
  return desc;
}

void VehicleCamera::NextView() { SetView((static_cast<int>(View) + 1) % 3); }

void VehicleCamera::SetView(int view) {
  // The bound 2 is CameraView::Far; it and the modulo in NextView() must follow the enum if a view
  // is added.
  if (view < 0 || view > 2) return;
  View = static_cast<CameraView>(view);
  // Cuts to the new view. Writing View directly skips this, and lateUpdate() then eases across.
  snap();
}

void VehicleCamera::update() {
  if (SwitchKey != Key::Unknown && Input::current().getKeyDown(SwitchKey)) NextView();
}

FollowRig::Pose VehicleCamera::desired(GameObject& target) const {
  const Transform& t = target.transform();
  const Vec3 p = t.position();
  Pose pose;
  if (View == CameraView::Hood) {
    pose.position = t.transformPoint(HoodOffset);
    pose.pivot = pose.position;
    pose.aim = pose.position + t.forward() * 20;
    pose.up = t.up();
    return pose;
  }
  // A level chase behind the way the vehicle faces; the aim leads along its motion.
  Vec3 back = -flat(t.forward());
  // A vehicle pointing straight up or down has no horizontal heading, so the camera falls back to
  // the -z side.
  back = back.sqrLength() > 1e-6f ? back.normalized() : Vec3{0, 0, -1};
  const bool far = View == CameraView::Far;
  const float distance = far ? FarDistance : Distance;
  const float height = far ? FarHeight : Height;
  Vec3 lead;
  // Velocity times seconds gives metres: at 20 m/s a LookAhead of 0.35 moves the aim 7 m ahead.
  // Vertical speed is dropped so bumps do not nod the view.
  if (const Rigidbody* rb = targetBody(target)) lead = flat(rb->velocity()) * LookAhead;
  pose.pivot = p + Vec3::up() * 1.0f;
  pose.position = p + back * distance + Vec3::up() * height;
  pose.aim = p + Vec3::up() * 0.8f + lead;
  return pose;
}

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
  t.inherit<FollowRig>();
  t.field("View", &VehicleCamera::View);
  t.field("Distance", &VehicleCamera::Distance);
  t.field("Height", &VehicleCamera::Height);
  t.field("FarDistance", &VehicleCamera::FarDistance);
  t.field("FarHeight", &VehicleCamera::FarHeight);
  t.field("HoodOffset", &VehicleCamera::HoodOffset);
  t.field("LookAhead", &VehicleCamera::LookAhead);
  t.field("SwitchKey", &VehicleCamera::SwitchKey);
  t.method("NextView", &VehicleCamera::NextView);
  t.method("SetView", &VehicleCamera::SetView);
}

}  // namespace lr
