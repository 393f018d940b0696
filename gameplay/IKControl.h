#pragma once
// Hand inverse kinematics: on each IK pass of the object's animator, both hands reach for
// their targets with the authored weights.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/type_info.h"
#include "platform/render/animator.h"

struct IK {
  LR_RECORD(IK)
  float PositionWeight = 0;
  float RotationWeight = 0;
  lr::Ref<lr::GameObject> Target;
  static void describe(lr::RecordBuilder<IK>& r) {
    r.field("PositionWeight", &IK::PositionWeight);
    r.field("RotationWeight", &IK::RotationWeight);
    r.field("Target", &IK::Target);
  }
};

class IKControl : public lr::Component {
  LR_COMPONENT(IKControl)
  IK LeftHandIK;
  IK RightHandIK;
  static void describe(lr::TypeBuilder<IKControl>& t) {
    t.field("LeftHandIK", &IKControl::LeftHandIK);
    t.field("RightHandIK", &IKControl::RightHandIK);
    t.state("animator", &IKControl::animator);
  }
  void start() override;
  void onAnimatorIK(int layer) override;

 private:
  lr::Ref<lr::Animator> animator;
};
