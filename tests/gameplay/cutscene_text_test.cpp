// Cutscene captions: typing on game time, the hand-over to the instruction, Skip, and the
// closing cutscene that completes a task.

#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "gameplay/AutoType.h"
#include "gameplay/CutsceneText.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/graphics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// An opening cutscene of level 1 with a 20-letter caption at 0.05 s per letter, and the
// level's instruction waiting for it.
class CutsceneTextTest : public GameplayTest {
 protected:
  CutsceneTextTest() {
    setLevel(0, 1);
    instruction_ = &make("InstructionText").addComponent<lr::Text>();
    auto& sound = make("Sound").addComponent<lr::AudioSource>();
    sound.PlayOnAwake = false;
    type_ = &make("AutoType").addComponent<AutoType>();
    type_->insTructionText = instruction_;
    type_->sound = &sound;
    type_->Instruction = {"Drive"};

    lr::GameObject& cutscene = make("Cutscene");
    image_ = &make("Picture", &cutscene);
    caption_ = &make("Caption", &cutscene).addComponent<lr::Text>();
    cutsceneText_ = &cutscene.addComponent<CutsceneText>();
    cutsceneText_->TextToShow = std::string(20, 'c');
    cutsceneText_->TextTime = 0.05f;
    cutsceneText_->message = caption_;
    cutsceneText_->CutSceneImage = image_;
    cutsceneText_->Clip = "tone:700:0.03";
    cutsceneText_->Type = type_;
    GameManager::Instance().Objectives = 1;
  }

  bool handedOver() const { return !image_->activeSelf() && !instruction_->text().empty(); }

  lr::Text* instruction_;
  AutoType* type_;
  lr::GameObject* image_;
  lr::Text* caption_;
  CutsceneText* cutsceneText_;
};

TEST_F(CutsceneTextTest, CaptionEndsFourSecondsOfGameTimeAfterItStarts) {
  advance(0.01);  // start, with the first letter
  EXPECT_EQ(caption_->text(), "c");
  advance(0.94);
  EXPECT_EQ(caption_->text(), std::string(19, 'c'));
  advance(0.01);
  EXPECT_EQ(caption_->text(), std::string(20, 'c'));
  EXPECT_EQ(sounds_.startsOf("tone:700:0.03"), 20);
  advance(3.04);  // 3.99 s after the start
  EXPECT_FALSE(handedOver());
  advance(0.01);
  EXPECT_TRUE(handedOver());
  EXPECT_EQ(instruction_->text(), "D");
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
}

TEST_F(CutsceneTextTest, PausingStopsTheCaption) {
  advance(0.01);  // start
  advance(0.49);
  const std::string typed = caption_->text();
  world_.setTimeScale(0);
  advance(10);
  EXPECT_EQ(caption_->text(), typed);
  EXPECT_FALSE(handedOver());
  world_.setTimeScale(1);
  advance(3.50);
  EXPECT_FALSE(handedOver());
  advance(0.01);
  EXPECT_TRUE(handedOver());
}

TEST_F(CutsceneTextTest, SkipGoesStraightToTheInstructionOnce) {
  advance(0.2);
  const std::string typed = caption_->text();
  cutsceneText_->Skip();
  EXPECT_TRUE(handedOver());
  advance(5);
  EXPECT_EQ(caption_->text(), typed);  // the caption stopped
  // A second Skip, or the skip button after the hand-over, does not restart the instruction.
  type_->Instruction[0] = "Drive on";
  cutsceneText_->Skip();
  EXPECT_EQ(instruction_->text(), "Drive");
}

TEST_F(CutsceneTextTest, ClosingCutsceneCompletesATaskInstead) {
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "played out");
    CutsceneText& closing = make("Closing").addComponent<CutsceneText>();
    closing.TextToShow = "The end";
    closing.TextTime = 0.05f;
    closing.lastlevel = true;
    closing.CutSceneImage = &make("ClosingPicture");
    cutsceneText_->setEnabled(false);
    GameManager::Instance().Objectives = 2;
    advance(0.01);
    if (skip) closing.Skip();
    advance(4);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_TRUE(closing.CutSceneImage->activeSelf());
    EXPECT_TRUE(instruction_->text().empty());
    closing.Skip();  // once only
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    world_.destroy(closing.gameObject());
  }
}

}  // namespace
}  // namespace gameplay_test
