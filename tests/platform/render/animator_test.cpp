/*
 * Exercises Animator on objects in a throwaway World: its trigger record, its parameters and its
 * IK goals. Trigger and parameter calls show their effect at once, without a tick. The IK test
 * goes through the frame instead: World::tick leads to a pass that calls onAnimatorIK on
 * HandGoals, which finds the Animator on its own object and writes goals back into it for the test
 * to read.
 */
#include "platform/render/animator.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {
namespace {

// Sets the hand goals from its fields on every IK pass, like the game's IK component.
class HandGoals : public Component {
  LR_COMPONENT(HandGoals)
  float Weight = 0.5f;
  Vec3 Target{1, 2, 3};
  int passes = 0;
  static void describe(TypeBuilder<HandGoals>&) {}
  void onAnimatorIK(int layer) override {
    EXPECT_EQ(layer, 0);
    ++passes;
    Animator* a = gameObject().getComponent<Animator>();
    a->setIKPositionWeight(IKGoal::LeftHand, Weight);
    // With the default Weight of 0.5 this asks for 2, above the range, so the test can see it cut
    // to 1.
    a->setIKRotationWeight(IKGoal::LeftHand, Weight * 4);
    a->setIKPosition(IKGoal::LeftHand, Target);
    a->setIKRotation(IKGoal::RightHand, Quat::euler(0, 90, 0));
  }
};

// A trigger's pending state is a flag, not a counter: Left is set twice, yet the first consume
// clears it and the second finds nothing. The count and the history are kept apart from it.
TEST(Animator, TriggersAreCountedInOrderAndConsumedOnce) {
  World world;
  Animator& a = world.createObject("Handle").addComponent<Animator>();
  a.setTrigger("Left");
  a.setTrigger("Right");
  a.setTrigger("Left");
  EXPECT_EQ(a.triggerCount("Left"), 2);
  EXPECT_EQ(a.triggerCount("Right"), 1);
  EXPECT_EQ(a.triggerCount("Idle"), 0);
  EXPECT_EQ(a.triggerHistory(), (std::vector<std::string>{"Left", "Right", "Left"}));
  EXPECT_EQ(a.lastTrigger(), "Left");
  EXPECT_TRUE(a.consumeTrigger("Left"));
  EXPECT_FALSE(a.consumeTrigger("Left"));
  EXPECT_FALSE(a.isTriggerSet("Left"));
  a.resetTrigger("Right");
  EXPECT_FALSE(a.isTriggerSet("Right"));
  EXPECT_EQ(a.triggerCount("Left"), 2) << "consuming does not rewrite the record";
}

TEST(Animator, SetTriggerIsCallableByName) {
  World world;
  Animator& a = world.createObject("Handle").addComponent<Animator>();
  // Lookup goes by the registered name, which starts with a capital, unlike the C++ method
  // setTrigger.
  const MethodInfo* m = Animator::staticType().findMethod("SetTrigger");
  ASSERT_NE(m, nullptr);
  m->call(a, MethodArg{std::string("Idle")});
  EXPECT_EQ(a.triggerCount("Idle"), 1);
}

TEST(Animator, IKPassRunsEachFrameOnActiveComponentsAndClampsWeights) {
  World world;
  GameObject& o = world.createObject("Driver");
  Animator& a = o.addComponent<Animator>();
  HandGoals& goals = o.addComponent<HandGoals>();
  world.tick(1.0 / 60);
  world.tick(1.0 / 60);
  EXPECT_EQ(goals.passes, 2);
  EXPECT_EQ(a.ikPassCount(), 2);
  EXPECT_FLOAT_EQ(a.ikGoal(IKGoal::LeftHand).positionWeight, 0.5f);
  EXPECT_FLOAT_EQ(a.ikGoal(IKGoal::LeftHand).rotationWeight, 1.0f) << "clamped from 2";
  EXPECT_EQ(a.ikGoal(IKGoal::LeftHand).position, (Vec3{1, 2, 3}));
  EXPECT_NEAR(angle(a.ikGoal(IKGoal::RightHand).rotation, Quat::euler(0, 90, 0)), 0, 1e-3f);

  goals.setEnabled(false);
  world.tick(1.0 / 60);
  EXPECT_EQ(goals.passes, 2) << "disabled components get no IK pass";
  // The component is enabled again on the next line, so the unchanged pass count can only be due
  // to this switch.
  a.IKPass = false;
  goals.setEnabled(true);
  world.tick(1.0 / 60);
  EXPECT_EQ(goals.passes, 2);
  // The lower bound: -3 is stored as 0, here set from outside an IK pass.
  a.setIKPositionWeight(IKGoal::LeftFoot, -3);
  EXPECT_EQ(a.ikGoal(IKGoal::LeftFoot).positionWeight, 0);
}

TEST(Animator, ParametersReadBackAndDefault) {
  World world;
  Animator& a = world.createObject("A").addComponent<Animator>();
  a.setBool("Run", true);
  a.setFloat("Speed", 2.5f);
  a.setInteger("Gear", 3);
  EXPECT_TRUE(a.getBool("Run"));
  EXPECT_FLOAT_EQ(a.getFloat("Speed"), 2.5f);
  EXPECT_EQ(a.getInteger("Gear"), 3);
  // Names that were not set read as false or 0.
  EXPECT_FALSE(a.getBool("Walk"));
  EXPECT_EQ(a.getFloat("Other"), 0);
}

}  // namespace
}  // namespace lr
