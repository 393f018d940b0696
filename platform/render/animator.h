#pragma once
// Animation state as the game sees it: named triggers, bool/float/int parameters and the IK
// goals of hands and feet. Playing the clips belongs to the front end; this model records what
// the game asked for so headless runs and tests can read it back.
//
// Every frame, after all updates, the animator runs its IK pass: onAnimatorIK(0) on every
// active, enabled component of its object (the game's IK component sets the goals there).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace lr {

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };
const EnumDesc& describeEnum(IKGoal*);

struct IKGoalState {
  float positionWeight = 0;  // 0..1
  float rotationWeight = 0;  // 0..1
  Vec3 position;
  Quat rotation;
};

class Animator : public Component {
  LR_COMPONENT(Animator)
  std::string Controller;  // name of the animation set the front end plays
  bool IKPass = true;
  float Speed = 1;

  static void describe(TypeBuilder<Animator>& t) {
    t.field("Controller", &Animator::Controller);
    t.field("IKPass", &Animator::IKPass);
    t.field("Speed", &Animator::Speed);
    t.state("LastTrigger", &Animator::lastTrigger_);
    t.method("SetTrigger", &Animator::setTrigger);
  }

  // ---- triggers: each call is counted; the trigger stays set until reset or consumed ----
  void setTrigger(const std::string& name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;
  // Clears a set trigger and tells whether it was set (the front end's state machine).
  bool consumeTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;
  // Every setTrigger call in order.
  const std::vector<std::string>& triggerHistory() const { return history_; }
  const std::string& lastTrigger() const { return lastTrigger_; }

  // ---- parameters; unknown names read as false / 0 ----
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(std::string_view name) const;
  void setFloat(const std::string& name, float value) { floats_[name] = value; }
  float getFloat(std::string_view name) const;
  void setInteger(const std::string& name, int value) { ints_[name] = value; }
  int getInteger(std::string_view name) const;

  // ---- IK goals; weights are clamped to 0..1 ----
  void setIKPositionWeight(IKGoal goal, float weight);
  void setIKRotationWeight(IKGoal goal, float weight);
  void setIKPosition(IKGoal goal, Vec3 position);
  void setIKRotation(IKGoal goal, Quat rotation);
  const IKGoalState& ikGoal(IKGoal goal) const { return goals_[static_cast<int>(goal)]; }
  // How many IK passes ran (once per frame while the animator is active and IKPass is set).
  int ikPassCount() const { return ikPasses_; }

  void lateUpdate() override;

 private:
  std::map<std::string, int, std::less<>> triggerCounts_;
  std::map<std::string, bool, std::less<>> triggersSet_;
  std::vector<std::string> history_;
  std::string lastTrigger_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  IKGoalState goals_[4];
  int ikPasses_ = 0;
};

}  // namespace lr
