/*
 * Places the camera once per frame, in lateUpdate, either behind a target or at one of the fixed
 * views. Switch selects between them and CameraSwitch advances it. Following builds on the
 * camera's own rotation from the frame before, so it eases on from wherever a fixed view left it.
 */
#include "gameplay/FollowCamera.h"

#include <cstdint>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/physics/physics.h"

void FollowCamera::describe(lr::TypeBuilder<FollowCamera>& t) {
  t.field("target", &FollowCamera::target);
  t.field("smooth", &FollowCamera::smooth);
  t.field("distance", &FollowCamera::distance);
  t.field("height", &FollowCamera::height);
  t.field("Angle", &FollowCamera::Angle);
  t.field("cameraSwitchView", &FollowCamera::cameraSwitchView);
  t.field("lineOfSightMask", &FollowCamera::lineOfSightMask);
  t.state("yVelocity", &FollowCamera::yVelocity);
  t.state("xVelocity", &FollowCamera::xVelocity);
  t.state("Switch", &FollowCamera::Switch);
  t.state("rb", &FollowCamera::rb);
  t.state("Speed", &FollowCamera::Speed);
  t.method("CameraSwitch", &FollowCamera::CameraSwitch);
}

// With two views Switch runs 0, 1, 2, and the next step to 3 wraps to 0. With none it stays at 0.
void FollowCamera::CameraSwitch() {
  ++Switch;
  if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void FollowCamera::lateUpdate() {
  const float dt = world().time().deltaTime;
  if (Switch > 0) {
    const size_t index = static_cast<size_t>(Switch - 1);
    if (index < cameraSwitchView.size()) {
      // An empty entry leaves the camera where it is; it does not fall back to following.
      if (const lr::GameObject* view = cameraSwitchView[index].get()) holdView(*view, dt);
    }
    return;
  }
  follow(dt);
}

// Position snaps while rotation eases. A 0.02 s frame turns a tenth of the remaining way, and
// frames of 0.2 s or longer finish the turn.
void FollowCamera::holdView(const lr::GameObject& view, float dt) {
  lr::Transform& self = transform();
  self.setPosition(view.transform().position());
  self.setRotation(
      lr::slerp(self.rotation(), view.transform().rotation(), lr::clamp01(dt * kViewTurnRate)));
}

void FollowCamera::follow(float dt) {
  const lr::GameObject* followed = target.get();
  if (!followed) return;
  lr::Transform& self = transform();
  const lr::Transform& goal = followed->transform();

  // yVelocity carries the turning speed from frame to frame, which the damping needs to stay
  // smooth.
  const float yaw =
      lr::smoothDampAngle(self.eulerAngles().y, goal.eulerAngles().y, yVelocity, smooth, dt);
  // Must come before the back direction is taken, which reads this new rotation.
  self.setEulerAngles({Angle, yaw, 0});

  const lr::Vec3 back = self.rotation() * -lr::Vec3::forward();
  const lr::Vec3 pivot = goal.position() + lr::Vec3::up() * height;
  // Stays at the full distance unless the ray hits: with distance 5 and a hit at 2, the camera
  // sits 2 from the pivot.
  float reach = distance;
  // An empty mask blocks nothing, so no ray is cast for it.
  if (lineOfSightMask != 0 && distance > 0) {
    if (const lr::PhysicsSystem* physics = lr::PhysicsSystem::of(world())) {
      if (auto hit =
              physics->raycast(pivot, back, distance, static_cast<uint32_t>(lineOfSightMask)))
        reach = hit->distance;
    }
  }
  self.setPosition(pivot + back * reach);
}
