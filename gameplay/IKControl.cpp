#include "gameplay/IKControl.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

void reach(lr::Animator& animator, lr::IKGoal goal, const IK& ik) {
  animator.setIKPositionWeight(goal, ik.PositionWeight);
  animator.setIKRotationWeight(goal, ik.RotationWeight);
  // Without a target the goal keeps its last pose; the weights above still apply.
  if (const lr::GameObject* target = ik.Target.get()) {
    animator.setIKPosition(goal, target->transform().position());
    animator.setIKRotation(goal, target->transform().rotation());
  }
}

}  // namespace

void IKControl::start() {
  animator = lr::Ref<lr::Animator>(gameObject().getComponent<lr::Animator>());
}

void IKControl::onAnimatorIK(int /*layer*/) {
  lr::Animator* a = animator.get();
  if (!a) return;
  reach(*a, lr::IKGoal::LeftHand, LeftHandIK);
  reach(*a, lr::IKGoal::RightHand, RightHandIK);
}
