// Tutorial actions: a step is reported by a key press, by the watched vehicle moving far
// enough from where it stood when the step came up, or by the player entering a trigger;
// reports for a step that is not the one waiting change nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "gameplay/GameTutorial.h"
#include "gameplay/TutorialAction.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Drive 5 m, press C, enter the bay: the three steps of a driving lesson, with the tutorial
// hidden until the test shows it (as the scene shows it on its level).
class TutorialActionTest : public GameplayTest {
 protected:
  TutorialActionTest() {
    tutorialObject_ = &makeHidden("Tutorial");
    tutorial_ = &tutorialObject_->addComponent<GameTutorial>();
    tutorial_->MsgPanel = &makeHidden("MsgPanel", tutorialObject_);
    for (int i = 0; i < 3; ++i)
      tutorial_->Instruction.emplace_back(&makeHidden("Step" + std::to_string(i + 1)));

    lr::GameObject& car = make("PlayerCar");
    car.setTag("Player");
    car.transform().setPosition({0, 0, -20});
    car.addComponent<lr::BoxCollider>().size = {1.8f, 1, 4};
    car_ = &car.addComponent<lr::Rigidbody>();
    car_->useGravity = false;

    TutorialAction& drive = make("DriveAction").addComponent<TutorialAction>();
    drive.Tutorial = tutorial_;
    drive.Step = 1;
    drive.Watch = &car;
    drive.Distance = 5;
    TutorialAction& camera = make("CameraAction").addComponent<TutorialAction>();
    camera.Tutorial = tutorial_;
    camera.Step = 2;
    camera.Key = lr::Key::C;
    lr::GameObject& bay = make("Bay");
    auto& volume = bay.addComponent<lr::BoxCollider>();
    volume.size = {4, 2, 6};
    volume.isTrigger = true;
    TutorialAction& park = bay.addComponent<TutorialAction>();
    park.Tutorial = tutorial_;
    park.Step = 3;
    park.PlayerEnters = true;
    GameManager::Instance().Objectives = 1;
  }

  void moveCar(lr::Vec3 where) {
    car_->movePosition(where);
    car_->setVelocity({0, 0, 0});
    advance(0.1);
  }
  void pressC() {
    input_.pressKey(lr::Key::C);
    advance(0.01);
    input_.releaseKey(lr::Key::C);
    advance(0.01);
  }
  // The step waiting for its action, 0 for none.
  int waitingStep() const { return tutorial_->waiting() ? tutorial_->showing() : 0; }
  void finishFollowUp() { advance(GameTutorial::kFollowUpSeconds + 0.1); }

  lr::GameObject* tutorialObject_;
  GameTutorial* tutorial_;
  lr::Rigidbody* car_;
};

TEST_F(TutorialActionTest, EachStepIsDoneByItsOwnActionInOrder) {
  moveCar({0, 0, -10});  // driven before the lesson shows: does not count
  tutorialObject_->setActive(true);
  advance(0.1);
  ASSERT_EQ(waitingStep(), 1);

  pressC();  // the camera step is not up yet
  moveCar({0, 0, -8});
  EXPECT_EQ(waitingStep(), 1) << "2 m from where step 1 came up";
  moveCar({0, 0, -4});
  EXPECT_EQ(waitingStep(), 0) << "6 m: step 1 done";
  finishFollowUp();
  ASSERT_EQ(waitingStep(), 2);

  moveCar({0, 0, -1});  // more driving reports step 1 again: ignored
  EXPECT_EQ(waitingStep(), 2);
  pressC();
  EXPECT_EQ(waitingStep(), 0);
  finishFollowUp();
  ASSERT_EQ(waitingStep(), 3);

  car_->gameObject().setTag("Untagged");
  moveCar({0, 0, 0});
  moveCar({0, 0, -20});
  EXPECT_EQ(waitingStep(), 3) << "only the player's entry counts";
  car_->gameObject().setTag("Player");
  moveCar({0, 0, 0});
  EXPECT_EQ(waitingStep(), 0);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  finishFollowUp();
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

TEST_F(TutorialActionTest, ReportFromAControlCountsForItsStepOnly) {
  tutorialObject_->setActive(true);
  advance(0.1);
  TutorialAction& button = make("CameraButton").addComponent<TutorialAction>();
  button.Tutorial = tutorial_;
  button.Step = 2;
  button.Report();
  EXPECT_EQ(waitingStep(), 1);
  button.Step = 1;
  button.Report();
  EXPECT_EQ(waitingStep(), 0);
}

}  // namespace
}  // namespace gameplay_test
