#pragma once
// A camera that follows a target from behind and above, or sits at one of several fixed
// views. In the follow view its yaw eases towards the target's yaw (critically damped, over
// `smooth` seconds), it looks down at `Angle` degrees, and a ray from the pivot above the
// target back towards the camera pulls it in front of anything on lineOfSightMask. The
// camera-switch button cycles follow, view 1, ..., view N, follow.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/physics/rigidbody.h"

class FollowCamera : public lr::Component {
  LR_COMPONENT(FollowCamera)
  static constexpr float kViewTurnRate = 5;  // fixed views: interpolation factor per second

  lr::Ref<lr::GameObject> target;
  float smooth = 0.3f;  // seconds
  float distance = 5;   // behind the pivot, at most
  float height = 1;     // of the pivot above the target
  float Angle = 20;     // downward pitch, degrees
  std::vector<lr::Ref<lr::GameObject>> cameraSwitchView;
  int lineOfSightMask = 0;  // layers that block the view; none by default

  static void describe(lr::TypeBuilder<FollowCamera>& t);

  void lateUpdate() override;
  void CameraSwitch();
  // 0: following; k: at cameraSwitchView[k - 1].
  int view() const { return Switch; }

 private:
  void follow(float dt);
  void holdView(const lr::GameObject& view, float dt);

  float yVelocity = 0;
  float xVelocity = 0;
  int Switch = 0;
  lr::Ref<lr::Rigidbody> rb;  // kept for the scene
  float Speed = 0;
};
