#pragma once
// Cameras that follow a target object with lag. The game sets only Target; the rig snaps to
// a new target at once and then eases after it. Between the target and where the camera
// wants to be a sphere is swept, so a wall, a pillar or the ground pulls the camera in front
// of it and the camera never ends inside a solid collider.
//
//   FollowRig      the shared part: easing, snapping, keeping out of walls
//   AutoFollowRig  the plane's rig: behind and above along the target's own axes, banking
//                  with it
//   VehicleCamera  the road vehicle's camera: a level chase that looks ahead along the
//                  vehicle's motion, with a hood and a far view (SwitchKey or NextView)

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/input/input.h"

namespace lr {

class GameObject;
class Rigidbody;

class FollowRig : public Component {
  LR_COMPONENT(FollowRig)

 public:
  Ref<GameObject> Target;
  float PositionLag = 5;  // how quickly the camera closes on its place, 1/s
  float RotationLag = 6;  // how quickly it turns to its aim, 1/s
  float WallRadius = 0.3f;
  float WallMargin = 0.1f;

  // Moves to the current place and aim at once.
  void snap();

  void lateUpdate() override;

  static void describe(TypeBuilder<FollowRig>& t);

 protected:
  struct Pose {
    Vec3 pivot;     // a point on the target the camera keeps in sight
    Vec3 position;  // where it wants to be
    Vec3 aim;       // the point it looks at
    Vec3 up = Vec3::up();
  };
  // Where the camera wants to be for `target`; the base keeps still.
  virtual Pose desired(GameObject& target) const;
  Rigidbody* targetBody(GameObject& target) const;

 private:
  Vec3 keepOutOfWalls(const Pose& pose, GameObject& target) const;
  HandleId followed_{};
  Vec3 offset_;  // from the pivot, eased
};

class AutoFollowRig : public FollowRig {
  LR_COMPONENT(AutoFollowRig)

 public:
  float Distance = 14;
  float Height = 3.5f;
  float Banking = 0.6f;  // 0 keeps the horizon level, 1 rolls fully with the target

  static void describe(TypeBuilder<AutoFollowRig>& t);

 protected:
  Pose desired(GameObject& target) const override;
};

enum class CameraView { Chase, Hood, Far };
const EnumDesc& describeEnum(CameraView*);

class VehicleCamera : public FollowRig {
  LR_COMPONENT(VehicleCamera)

 public:
  CameraView View = CameraView::Chase;
  float Distance = 6.5f;
  float Height = 2.4f;
  float FarDistance = 12;
  float FarHeight = 4.5f;
  Vec3 HoodOffset{0, 1.3f, 0.6f};  // on the vehicle, local
  float LookAhead = 0.35f;         // seconds of the vehicle's motion the aim leads by
  Key SwitchKey = Key::C;

  // Chase → hood → far → chase.
  void NextView();
  void SetView(int view);

  void update() override;

  static void describe(TypeBuilder<VehicleCamera>& t);

 protected:
  Pose desired(GameObject& target) const override;
};

}  // namespace lr
