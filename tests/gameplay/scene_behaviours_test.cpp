// The small scene behaviours: timed showing and destroying, aiming, the spinning object, the
// rotating showcases, hand IK and the full-screen key.

#include <gtest/gtest.h>

#include <string>

#include "gameplay/AcitivateFirstChild.h"
#include "gameplay/DestroyObj.h"
#include "gameplay/EnableAfterTime.h"
#include "gameplay/FullScreenOption.h"
#include "gameplay/IKControl.h"
#include "gameplay/LookAt.h"
#include "gameplay/ObjectRotator.h"
#include "gameplay/RandomActivation.h"
#include "platform/engine/handle.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/render/animator.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

using SceneBehavioursTest = GameplayTest;

// The tolerance applies to each axis separately, so two points up to about 1.7 times tol apart can
// still pass.
void expectNear(lr::Vec3 a, lr::Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Game time adds up to 1 + 2.99 = 3.99 s before the first check and 4.01 s before the second. The
// 10 s spent at time scale 0 would have shown the child early if the delay ran on real time.
TEST_F(SceneBehavioursTest, FirstChildShowsAfterFourSecondsOfGameTime) {
  lr::GameObject& parent = make("Parent");
  lr::GameObject& first = makeHidden("First", &parent);
  lr::GameObject& second = makeHidden("Second", &parent);
  parent.addComponent<AcitivateFirstChild>();
  advance(1);
  world_.setTimeScale(0);
  advance(10);
  world_.setTimeScale(1);
  advance(2.99);
  EXPECT_FALSE(first.activeSelf());
  advance(0.02);
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
}

TEST_F(SceneBehavioursTest, EnableAfterTimeShowsItsObjectThreeSecondsAfterEachEnable) {
  lr::GameObject& target = makeHidden("Target");
  // The holder starts hidden so that obj is set before the component is first enabled, which is
  // when the countdown starts.
  lr::GameObject& holder = makeHidden("Holder");
  holder.addComponent<EnableAfterTime>().obj = &target;
  holder.setActive(true);
  advance(1);
  holder.setActive(false);  // the delayed call still comes
  // 1 + 1.99 = 2.99 s since the enable, one 0.01 s step short of the three seconds.
  advance(1.99);
  EXPECT_FALSE(target.activeSelf());
  advance(0.01);
  EXPECT_TRUE(target.activeSelf());
  // The target is hidden again so that its next appearance can only come from the second enable.
  target.setActive(false);
  holder.setActive(true);
  advance(2.99);
  EXPECT_FALSE(target.activeSelf());
  advance(0.01);
  EXPECT_TRUE(target.activeSelf());
}

// The three values lie below and above two seconds. If DestroyTime were used, 0 and 0.5 would
// destroy the object too early and 10 too late.
TEST_F(SceneBehavioursTest, DestroyObjDestroysTwoSecondsAfterEnablingWhateverDestroyTimeSays) {
  for (const float destroyTime : {0.0f, 0.5f, 10.0f}) {
    SCOPED_TRACE(destroyTime);
    lr::GameObject& object = makeHidden("Debris");
    object.addComponent<DestroyObj>().DestroyTime = destroyTime;
    // The handle can be asked whether its object still exists. The plain reference must not be
    // used once the object is destroyed.
    lr::Ref<lr::GameObject> ref(&object);
    advance(1);  // hidden: nothing counts yet
    object.setActive(true);
    advance(1.99);
    EXPECT_TRUE(ref.alive());
    advance(0.01);
    EXPECT_FALSE(ref.alive());
  }
}

TEST_F(SceneBehavioursTest, LookAtFacesATargetAtOnceOrOneSmoothedStep) {
  lr::GameObject& gun = make("Gun");
  LookAt& look = gun.addComponent<LookAt>();
  lr::GameObject& enemy = make("Enemy");
  enemy.transform().setPosition({10, 0, 0});

  // A null target leaves the rotation as it was, so the gun still faces forward.
  look.dolooktowardstarget(nullptr);
  expectNear(gun.transform().forward(), lr::Vec3::forward());
  look.dolooktowardstarget(&enemy);
  expectNear(gun.transform().forward(), {1, 0, 0});

  // One step is frame time x speed of the way (at most all of it): here a quarter, 22.5 deg.
  gun.transform().setRotation(lr::Quat::identity());
  // This sets the frame time to 0.01 s. A speed of 25 then gives 0.01 x 25 = 0.25 of the 90
  // degrees to the enemy, and a speed of 1000 gives 10, which is cut to 1 and lands exactly on the
  // target.
  advance(0.01);
  look.LookAtCustom(25, &enemy);
  EXPECT_NEAR(lr::angle(gun.transform().forward(), lr::Vec3::forward()), 22.5f, 0.05f);
  look.LookAtCustom(1000, &enemy);
  expectNear(gun.transform().forward(), {1, 0, 0});
  look.LookAtCustom(1000, nullptr);
  expectNear(gun.transform().forward(), {1, 0, 0});
}

TEST_F(SceneBehavioursTest, ObjectRotatorTurnsOnceEveryFourSecondsKeepingTheOtherAngles) {
  lr::GameObject& wheel = make("Wheel");
  // The x and z angles are not zero, so a rotator that rewrote the whole rotation instead of only
  // the yaw would be caught.
  wheel.transform().setLocalEulerAngles({10, 0, 30});
  ObjectRotator& rotator = wheel.addComponent<ObjectRotator>();
  rotator.RotateAxis = RotationAxis::Y;
  rotator.RotarSpeed = 90;
  struct Step {
    double seconds;
    float yaw;  // expected afterwards
  };
  // The steps add up on one wheel: after 4 s the yaw has gone through 360 degrees and reads 0
  // again, and half a second more gives 45.
  for (const Step& s : {Step{1, 90}, Step{1, 180}, Step{1, 270}, Step{1, 0}, Step{0.5, 45}}) {
    advance(s.seconds);
    const lr::Vec3 euler = wheel.transform().localEulerAngles();
    EXPECT_NEAR(euler.x, 10, 0.01) << s.yaw;
    EXPECT_NEAR(euler.z, 30, 0.01) << s.yaw;
    // Comparing through deltaAngle makes 359.99 and 0 count as neighbours at the wrap.
    EXPECT_NEAR(lr::deltaAngle(euler.y, s.yaw), 0, 0.01) << s.yaw;
  }
}

// Both showcase names behave the same.
template <class Showcase>
class ShowcaseTest : public GameplayTest {};
using ShowcaseTypes = ::testing::Types<RandomActivation, RandomActivationRectangle>;
TYPED_TEST_SUITE(ShowcaseTest, ShowcaseTypes);

// With waitTime at 1, five seconds covers the first pick and several later ones, and none of them
// may log a complaint about the empty shelf.
TYPED_TEST(ShowcaseTest, WithoutChildrenItDoesNothing) {
  // The base class depends on the template parameter, so its members are found only through
  // this->, and addComponent needs the template keyword.
  lr::GameObject& shelf = this->make("Shelf");
  auto& showcase = shelf.template addComponent<TypeParam>();
  showcase.waitTime = 1;
  this->advance(5);
  EXPECT_EQ(shelf.childCount(), 0u);
  EXPECT_TRUE(this->log_.lines().empty());
}

TYPED_TEST(ShowcaseTest, ShowsOneChildAtOnceAndPicksAgainAfterWaitTimeOfRealTime) {
  // A fixed seed makes the picks the same on each run.
  lr::Random::seed(7);
  lr::GameObject& shelf = this->make("Shelf");
  for (int i = 0; i < 3; ++i) this->makeHidden("Car" + std::to_string(i), &shelf);
  auto& showcase = shelf.template addComponent<TypeParam>();
  auto showing = [&] {
    int n = 0;
    for (lr::GameObject* c : shelf.children()) n += c->activeSelf() ? 1 : 0;
    return n;
  };
  this->advance(0.01);
  EXPECT_EQ(showing(), 1);
  // The assertion guards the next line, which dereferences the child at this index.
  ASSERT_NE(shelf.child(static_cast<size_t>(showcase.shownChild())), nullptr);
  EXPECT_TRUE(shelf.child(static_cast<size_t>(showcase.shownChild()))->activeSelf());

  // Hide the pick by hand: only the next pick shows a child again. It counts real time, so a
  // paused game changes it too; the counter must pass waitTime (15 s by default).
  shelf.child(static_cast<size_t>(showcase.shownChild()))->setActive(false);
  // Quarter-second frames add up to exactly 15 s.
  this->world_.setTimeScale(0);
  // The second argument is the frame length. A quarter second is exact in binary, so 60 frames sum
  // to 15 with no rounding error, and reaching waitTime is not yet enough. The 61st frame makes it
  // 15.25 and triggers the pick.
  this->advance(15.0, 0.25);
  EXPECT_EQ(showing(), 0);
  this->advance(0.25, 0.25);
  EXPECT_EQ(showing(), 1);
}

// A list of entries rebuilt under the showcase (the rectangle promotion's): the new entries
// come in hidden, and one of them shows at once, not only after waitTime.
TYPED_TEST(ShowcaseTest, WhenTheShownChildIsDestroyedANewOneShowsAtOnce) {
  lr::Random::seed(3);
  lr::GameObject& shelf = this->make("Shelf");
  for (int i = 0; i < 2; ++i) this->makeHidden("Old" + std::to_string(i), &shelf);
  auto& showcase = shelf.template addComponent<TypeParam>();
  // The wait is far longer than the test, so the timer cannot be what shows the new child.
  showcase.waitTime = 100;
  this->advance(0.01);
  for (lr::GameObject* c : shelf.children()) this->world_.destroy(*c);
  for (int i = 0; i < 3; ++i) this->makeHidden("New" + std::to_string(i), &shelf);
  this->advance(0.05);
  // Three children means that the two old entries have left the shelf, so the index checked below
  // refers to the new list.
  ASSERT_EQ(shelf.childCount(), 3u);
  int showing = 0;
  for (lr::GameObject* c : shelf.children()) showing += c->activeSelf() ? 1 : 0;
  EXPECT_EQ(showing, 1);
  ASSERT_NE(shelf.child(static_cast<size_t>(showcase.shownChild())), nullptr);
  EXPECT_TRUE(shelf.child(static_cast<size_t>(showcase.shownChild()))->activeSelf());
}

TEST_F(SceneBehavioursTest, IKControlSetsBothHandsOnEachIKPass) {
  lr::GameObject& driver = make("Driver");
  lr::Animator& animator = driver.addComponent<lr::Animator>();
  IKControl& ik = driver.addComponent<IKControl>();
  lr::GameObject& wheelLeft = make("WheelLeft");
  wheelLeft.transform().setPosition({-0.3f, 1, 0.5f});
  wheelLeft.transform().setRotation(lr::Quat::euler(0, 0, 20));
  lr::GameObject& wheelRight = make("WheelRight");
  wheelRight.transform().setPosition({0.3f, 1, 0.5f});
  // The first weight is for position and the second for rotation. The two hands get different
  // pairs, so swapped weights or swapped hands would show.
  ik.LeftHandIK = {0.8f, 0.5f, &wheelLeft};
  ik.RightHandIK = {1.0f, 0.25f, &wheelRight};
  advance(0.01);
  // These are references into the animator, so reading right.position again after the next pass
  // sees the new goal, not a copy of the old one.
  const lr::IKGoalState& left = animator.ikGoal(lr::IKGoal::LeftHand);
  const lr::IKGoalState& right = animator.ikGoal(lr::IKGoal::RightHand);
  EXPECT_FLOAT_EQ(left.positionWeight, 0.8f);
  EXPECT_FLOAT_EQ(left.rotationWeight, 0.5f);
  expectNear(left.position, {-0.3f, 1, 0.5f});
  EXPECT_LT(lr::angle(left.rotation, lr::Quat::euler(0, 0, 20)), 0.01f);
  EXPECT_FLOAT_EQ(right.positionWeight, 1.0f);
  EXPECT_FLOAT_EQ(right.rotationWeight, 0.25f);
  expectNear(right.position, {0.3f, 1, 0.5f});
  // The hands follow their targets from pass to pass.
  wheelRight.transform().setPosition({0.4f, 1.2f, 0.5f});
  advance(0.01);
  expectNear(right.position, {0.4f, 1.2f, 0.5f});
  // The foot goal keeps its zero weight: the component drives the hands only.
  EXPECT_EQ(animator.ikGoal(lr::IKGoal::LeftFoot).positionWeight, 0);
}

TEST_F(SceneBehavioursTest, F5SwitchesFullScreenAndBackOncePerPress) {
  make("Options").addComponent<FullScreenOption>();
  // If both listeners switched on the same press, the second would undo the first and fullScreen()
  // would end where it began.
  make("MoreOptions").addComponent<FullScreenOption>();  // two listeners, one switch
  advance(0.1);
  EXPECT_TRUE(screen_.headlessDisplay().requests().empty());
  for (const bool expected : {true, false}) {
    // The key is down for one 0.01 s frame and then up for 0.1 s, so the switch has to come from
    // the press, not from the held state or the release.
    input_.pressKey(lr::Key::F5);
    advance(0.01);
    input_.releaseKey(lr::Key::F5);
    advance(0.1);
    EXPECT_EQ(screen_.fullScreen(), expected);
  }
  const std::vector<lr::ScreenMode> requests{{true, 1280, 720}, {false, 1280, 720}};
  // The full list of requests is compared, so an extra switch that cancels itself out is caught
  // even though the final state would look right.
  EXPECT_EQ(screen_.headlessDisplay().requests(), requests);
}

}  // namespace
}  // namespace gameplay_test
