// The step-by-step tutorial: each message is dismissed once and only by its own action, the
// next follows 3 s of game time later, and the last completes a task.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "gameplay/GameTutorial.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

class GameTutorialTest : public GameplayTest {
 protected:
  GameTutorialTest() {
    tutorial_ = &make("Tutorial").addComponent<GameTutorial>();
    panel_ = &makeHidden("MsgPanel");
    tutorial_->MsgPanel = panel_;
    for (int i = 0; i < 3; ++i) {
      messages_.push_back(&makeHidden("Message" + std::to_string(i + 1)));
      tutorial_->Instruction.emplace_back(messages_.back());
    }
    GameManager::Instance().Objectives = 1;
    advance(0.01);  // start
  }

  // Which messages show, as a string of 0/1 (message 1 first), then the panel.
  std::string shown() const {
    std::string s;
    for (const lr::GameObject* m : messages_) s += m->activeSelf() ? '1' : '0';
    return s + (panel_->activeSelf() ? "+panel" : "");
  }

  GameTutorial* tutorial_;
  lr::GameObject* panel_;
  std::vector<lr::GameObject*> messages_;
};

TEST_F(GameTutorialTest, StartsOnTheFirstMessage) {
  EXPECT_EQ(shown(), "100+panel");
  EXPECT_TRUE(tutorial_->waiting());
  EXPECT_EQ(tutorial_->showing(), 1);
}

TEST_F(GameTutorialTest, ActionsOfOtherMessagesAreIgnored) {
  for (const int count : {0, 2, 3, 4, -1}) tutorial_->ShowInstruction(count);
  EXPECT_EQ(shown(), "100+panel");
  EXPECT_TRUE(tutorial_->waiting());
}

TEST_F(GameTutorialTest, EachActionLeadsToTheNextMessageThreeSecondsLater) {
  world_.setTimeScale(0);  // the tutorial's action resumes a paused game
  tutorial_->ShowInstruction(1);
  EXPECT_FLOAT_EQ(world_.timeScale(), 1);
  EXPECT_EQ(shown(), "000");
  tutorial_->ShowInstruction(1);  // already dismissed
  tutorial_->ShowInstruction(2);  // not showing yet
  advance(2.99);
  EXPECT_EQ(shown(), "000");
  advance(0.01);
  EXPECT_EQ(shown(), "010+panel");
  EXPECT_EQ(tutorial_->showing(), 2);
}

TEST_F(GameTutorialTest, ThreeMessagesCompleteTheTaskThreeSecondsAfterTheThird) {
  for (int count = 1; count <= 2; ++count) {
    tutorial_->ShowInstruction(count);
    advance(3);
  }
  EXPECT_EQ(shown(), "001+panel");
  tutorial_->ShowInstruction(3);
  EXPECT_EQ(shown(), "000");
  advance(2.99);
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
  advance(0.01);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
  EXPECT_EQ(shown(), "000");
  EXPECT_FALSE(tutorial_->waiting());
  tutorial_->ShowInstruction(4);
  advance(4);
  EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

}  // namespace
}  // namespace gameplay_test
