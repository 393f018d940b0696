// The level instruction: typing on real time, the OK button, the instruction chosen by mode
// and level, the tap-to-shoot levels and what OK switches on for each level.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/AutoType.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Another part of an enemy car, authored switched off: enabling the driver leaves it alone.
class OtherPart : public lr::Component {
  LR_COMPONENT(OtherPart)
  static void describe(lr::TypeBuilder<OtherPart>&) {}
};

// A gameplay scene's instruction: text, OK button, sound, controls, player, tap-to-shoot
// objects, the level-2 cutscenes, enemy range triggers and enemy cars.
class AutoTypeTest : public GameplayTest {
 protected:
  // Whatever a test expects to see switched on starts hidden or disabled here, so a later active
  // or enabled state can only come from the code under test.
  AutoTypeTest() {
    lr::GameObject& panel = make("Instruction_Panel");
    text_ = &make("Text", &panel).addComponent<lr::Text>();
    ok_ = &makeHidden("OK", &panel);
    sound_ = &make("Sound").addComponent<lr::AudioSource>();
    sound_->PlayOnAwake = false;
    camera_ = &make("Camera").addComponent<lr::Camera>();
    type_ = &make("AutoType").addComponent<AutoType>();
    // letterSounds() counts starts of this exact string, so the two must be changed together.
    type_->letterSound = "tone:900:0.04";
    type_->sound = sound_;
    type_->insTructionText = text_;
    type_->okBtn = ok_;
    type_->cam = camera_;
    type_->TouchShoot = &makeHidden("TouchShoot");
    type_->TapShoot = &makeHidden("TapShoot");
    type_->playerparent = &makeHidden("Player");
    type_->Controls = &makeHidden("Controls");
    type_->L2_CutScene = &makeHidden("L2_CutScene");
    type_->Mode5_L2_CutScene = &makeHidden("Mode5_L2_CutScene");
    type_->Mode6_L2_CutScene = &makeHidden("Mode6_L2_CutScene");
    for (int i = 0; i < 2; ++i) {
      auto& range = make("Range" + std::to_string(i)).addComponent<lr::SphereCollider>();
      range.isTrigger = true;
      range.setEnabled(false);
      type_->Col.emplace_back(&range);
    }
    // The list sizes are the car counts the OkCase rows expect: a level 6 row with all its cars
    // running reads 3, a level 12 row reads 4. Changing a size here means changing those rows.
    type_->Ai = cars("L2Car", 2);
    type_->level6 = cars("L6Car", 3);
    type_->leve12 = cars("L12Car", 4);
    type_->leve13 = cars("L13Car", 3);
    // The array index is the mode number, which counts from 0 while the field names count from 1,
    // so mode 1 fills Mode2Instruction. Level n lands at index n - 1: "m1l3" is
    // Mode2Instruction[2].
    std::vector<std::string>* byMode[] = {&type_->Instruction,      &type_->Mode2Instruction,
                                          &type_->Mode3Instruction, &type_->Mode4Instruction,
                                          &type_->Mode5Instruction, &type_->Mode6Instruction};
    for (int mode = 0; mode < 6; ++mode)
      for (int level = 1; level <= 15; ++level)
        byMode[mode]->push_back("m" + std::to_string(mode) + "l" + std::to_string(level));
  }

  // Each car also carries a second component, which must stay as it was: only the driver is
  // switched on.
  std::vector<lr::Ref<lr::AIDriver>> cars(const std::string& prefix, int count) {
    std::vector<lr::Ref<lr::AIDriver>> out;
    for (int i = 0; i < count; ++i) {
      lr::GameObject& car = make(prefix + std::to_string(i));
      car.addComponent<OtherPart>().setEnabled(false);
      // The driver starts disabled, so drivingCount() is 0 until something enables it.
      auto& driver = car.addComponent<lr::AIDriver>();
      driver.setEnabled(false);
      out.emplace_back(&driver);
    }
    return out;
  }
  // An empty reference counts as not driving. The expectation inside means that counting a list
  // also checks that no live car had its other component enabled.
  static bool driving(const lr::Ref<lr::AIDriver>& driver) {
    if (!driver) return false;  // shot down
    EXPECT_FALSE(driver->gameObject().getComponent<OtherPart>()->enabled());
    return driver->enabled();
  }
  static int drivingCount(const std::vector<lr::Ref<lr::AIDriver>>& list) {
    int n = 0;
    for (const auto& car : list) n += driving(car) ? 1 : 0;
    return n;
  }
  // The total runs from the last sounds_.clear(), not from the last start of typing.
  int letterSounds() const { return sounds_.startsOf("tone:900:0.04"); }

  // Plain pointers, set once by the constructor and not reset if their object is destroyed. Cars
  // are held through lr::Ref instead, because a test destroys one and then looks at the list
  // again.
  lr::Text* text_;
  lr::GameObject* ok_;
  lr::AudioSource* sound_;
  lr::Camera* camera_;
  AutoType* type_;
};

TEST_F(AutoTypeTest, FortyLettersTakeFortySecondsOfRealTimePausedOrNot) {
  for (const float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    // Without this the second pass would count the first pass's 40 sounds as well and see 80.
    sounds_.clear();
    setLevel(0, 1);
    type_->Instruction[0] = std::string(40, 'a');
    world_.setTimeScale(timeScale);
    type_->Activate_levels();
    // The first letter comes at once, then one per second.
    EXPECT_EQ(text_->text(), "a");
    // Letter k appears k - 1 seconds after the start, so 10 s shows 11 letters. At 38.5 s there
    // are still 39, and the 40th arrives at exactly 39 s.
    advance(10.0);
    EXPECT_EQ(text_->text(), std::string(11, 'a'));
    advance(28.5);
    EXPECT_EQ(text_->text(), std::string(39, 'a'));
    advance(0.5);
    EXPECT_EQ(text_->text(), std::string(40, 'a'));
    EXPECT_EQ(letterSounds(), 40);
    EXPECT_EQ(type_->typedMessage(), std::string(40, 'a'));
    // Typing has to leave the time scale as it found it, including a pause of 0.
    EXPECT_FLOAT_EQ(world_.timeScale(), timeScale);
    world_.setTimeScale(1);
  }
}

TEST_F(AutoTypeTest, OkButtonShowsAfterOkButtonTimeOfRealTimeAndFarClipIsSet) {
  setLevel(0, 1);
  type_->OkButtonTime = 2.5f;
  // With game time stopped, the button can only appear if its delay runs on real time. The checks
  // at 2.4 s and 2.5 s bracket the delay from both sides.
  world_.setTimeScale(0);
  type_->Activate_levels();
  EXPECT_FLOAT_EQ(camera_->FarClip, AutoType::kFarClip);
  advance(2.4);
  EXPECT_FALSE(ok_->activeSelf());
  advance(0.1);
  EXPECT_TRUE(ok_->activeSelf());
}

TEST_F(AutoTypeTest, TypesTheInstructionOfTheModeAndLevel) {
  struct Case {
    int mode, level;
    std::string expected;
  };
  for (const Case& c : {Case{0, 1, "m0l1"}, Case{1, 3, "m1l3"}, Case{2, 15, "m2l15"},
                        Case{3, 7, "m3l7"}, Case{4, 2, "m4l2"}, Case{5, 9, "m5l9"}}) {
    SCOPED_TRACE(c.expected);
    setLevel(c.mode, c.level);
    type_->Activate_levels();
    // Long enough for the longest text here: the five letters of "m2l15" are complete after 4 s.
    advance(10.0);
    EXPECT_EQ(text_->text(), c.expected);
  }
}

TEST_F(AutoTypeTest, StartingAgainReplacesTheTextBeingTyped) {
  setLevel(0, 1);
  type_->Instruction[0] = "abcdef";
  type_->Activate_levels();
  advance(2.0);
  EXPECT_EQ(text_->text(), "abc");
  type_->Activate_levels();
  // The restart drops "abc" and types its first letter at once. The full text checked afterwards
  // would come out wrong if the earlier run were still adding letters.
  EXPECT_EQ(text_->text(), "a");
  advance(10.0);
  EXPECT_EQ(text_->text(), "abcdef");
}

TEST_F(AutoTypeTest, AMissingInstructionIsReportedAndNothingTypes) {
  type_->OkButtonTime = 1;
  setLevel(1, 7);
  // Six entries leave indexes 0 to 5, while level 7 reads index 6, the first one past the end.
  type_->Mode2Instruction.resize(6);
  text_->setText("before");
  type_->Activate_levels();
  // Well past the 1 s OkButtonTime, so a hidden button means it was not scheduled at all, rather
  // than being late.
  advance(3.0);
  EXPECT_EQ(text_->text(), "before");
  EXPECT_FALSE(ok_->activeSelf());
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "no instruction for mode 1, level 7 (index 6"));
}

TEST_F(AutoTypeTest, TapToShootLevelsShowTheTouchShootCarrier) {
  const std::vector<int> tapLevels{2, 4, 6, 9, 11, 12, 13, 15};
  for (int level = 1; level <= 15; ++level) {
    SCOPED_TRACE(level);
    // The same carrier serves all the passes. Left on from level 2, it would make level 3 look
    // like a tap-to-shoot level.
    type_->TouchShoot->setActive(false);
    setLevel(3, level);
    type_->Activate_levels();
    const bool expected = std::find(tapLevels.begin(), tapLevels.end(), level) != tapLevels.end();
    EXPECT_EQ(type_->TouchShoot->activeSelf(), expected);
  }
}

TEST_F(AutoTypeTest, OkSilencesTheLettersButTypingGoesOn) {
  setLevel(0, 1);
  type_->Instruction[0] = "abcdefgh";
  type_->Activate_levels();
  advance(2.0);
  // Letters at 0, 1 and 2 s make three sounds. The count must still be 3 after the other five
  // letters have been typed.
  EXPECT_EQ(letterSounds(), 3);
  type_->OnOKClick();
  EXPECT_FALSE(sound_->isPlaying());
  advance(10.0);
  EXPECT_EQ(text_->text(), "abcdefgh");
  EXPECT_EQ(letterSounds(), 3);
}

// What OK does on each kind of level.
struct OkCase {
  // tapPanel stands for both the TapShoot panel and the enemy range triggers. The last four fields
  // are how many cars must be driving in each list, 0 meaning that the list stays off.
  int mode, level;
  bool controls;
  bool tapPanel;
  float timeScale;
  int l2Cars, l6Cars, l12Cars, l13Cars;
};

// The fixture is built anew for each row, so one level's switches can't carry over into the next.
class AutoTypeOkTest : public AutoTypeTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(AutoTypeOkTest, OkSwitchesOnWhatTheLevelNeeds) {
  const OkCase& c = GetParam();
  setLevel(c.mode, c.level);
  type_->OnOKClick();
  AutoType& t = *type_;
  EXPECT_EQ(t.Controls->activeSelf(), c.controls);
  EXPECT_TRUE(t.playerparent->activeSelf());
  EXPECT_EQ(t.TapShoot->activeSelf(), c.tapPanel);
  EXPECT_EQ(t.Col[0]->enabled() && t.Col[1]->enabled(), c.tapPanel);
  EXPECT_FLOAT_EQ(world_.timeScale(), c.timeScale);
  EXPECT_EQ(drivingCount(t.Ai), c.l2Cars);
  EXPECT_EQ(drivingCount(t.level6), c.l6Cars);
  EXPECT_EQ(drivingCount(t.leve12), c.l12Cars);
  EXPECT_EQ(drivingCount(t.leve13), c.l13Cars);
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "AutoType"));
}

// Level 2 appears here only for modes 0, 1 and 3, where OK pauses at once. Level 5 is the one that
// leaves the controls off, and level 15 starts no cars although Activate_levels() shows the
// touch-shoot carrier for it.
INSTANTIATE_TEST_SUITE_P(Levels, AutoTypeOkTest,
                         ::testing::Values(OkCase{0, 1, true, false, 1, 0, 0, 0, 0},
                                           OkCase{0, 2, true, true, 0, 2, 0, 0, 0},
                                           OkCase{1, 2, true, true, 0, 2, 0, 0, 0},
                                           OkCase{3, 2, true, true, 0, 2, 0, 0, 0},
                                           OkCase{0, 5, false, false, 1, 0, 0, 0, 0},
                                           OkCase{4, 5, false, false, 1, 0, 0, 0, 0},
                                           OkCase{0, 6, true, false, 1, 0, 3, 0, 0},
                                           OkCase{2, 12, true, false, 1, 0, 0, 4, 0},
                                           OkCase{5, 13, true, false, 1, 0, 0, 0, 3},
                                           OkCase{1, 15, true, false, 1, 0, 0, 0, 0}));

// Modes 2, 4 and 5 play their own level-2 cutscene for 4 s before the tap-to-shoot panel.
struct CutsceneCase {
  int mode;
  // The object's name in the world, which must match the name given in the AutoTypeTest
  // constructor.
  const char* cutscene;
};

class AutoTypeLevelTwoTest : public AutoTypeTest,
                             public ::testing::WithParamInterface<CutsceneCase> {};

TEST_P(AutoTypeLevelTwoTest, CutsceneRunsFourSecondsThenPausesOnTheTapPanel) {
  const CutsceneCase& c = GetParam();
  setLevel(c.mode, 2);
  type_->OnOKClick();
  AutoType& t = *type_;
  lr::GameObject* cutscene = world_.find(c.cutscene);
  // Stops the test here, since the checks below dereference the pointer.
  ASSERT_NE(cutscene, nullptr);
  EXPECT_FALSE(t.Controls->activeSelf());
  EXPECT_FALSE(t.TapShoot->activeSelf());
  EXPECT_EQ(drivingCount(t.Ai), 0);
  // 3.9 s and then 0.1 s bracket the 4 s length. Game time runs until the hand-over, which hides
  // the cutscene, starts the cars and pauses in the same step.
  advance(3.9);
  EXPECT_TRUE(cutscene->activeSelf());
  EXPECT_FLOAT_EQ(world_.timeScale(), 1);
  advance(0.1);
  EXPECT_FALSE(cutscene->activeSelf());
  EXPECT_TRUE(t.TapShoot->activeSelf());
  EXPECT_TRUE(t.Controls->activeSelf());
  EXPECT_TRUE(t.Col[0]->enabled() && t.Col[1]->enabled());
  EXPECT_EQ(drivingCount(t.Ai), 2);
  EXPECT_FLOAT_EQ(world_.timeScale(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoTypeLevelTwoTest,
                         ::testing::Values(CutsceneCase{2, "L2_CutScene"},
                                           CutsceneCase{4, "Mode5_L2_CutScene"},
                                           CutsceneCase{5, "Mode6_L2_CutScene"}));

TEST_F(AutoTypeTest, TheTutorialButtonHidesItsPanelAndResumes) {
  setLevel(0, 2);
  type_->OnOKClick();
  // If OK had not paused the game, the final check for a time scale of 1 would prove nothing.
  ASSERT_FLOAT_EQ(world_.timeScale(), 0);
  type_->OnclickTutorial(type_->TapShoot.get());
  EXPECT_FALSE(type_->TapShoot->activeSelf());
  EXPECT_FLOAT_EQ(world_.timeScale(), 1);
}

TEST_F(AutoTypeTest, MissingEnemyCarsAreReportedAndTheOthersStillStart) {
  setLevel(0, 6);
  // Level 6 expects three cars, so the shortened list lacks index 2, the one named in the error.
  // The two remaining cars must still start.
  type_->level6.pop_back();
  type_->OnOKClick();
  EXPECT_EQ(drivingCount(type_->level6), 2);
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "level6[2] is missing"));
}

// A car shot down during the cutscene (the gun is live while it plays) is gone, not missing:
// the other car starts and nothing is reported.
TEST_F(AutoTypeTest, ACarShotDownDuringTheLevelTwoCutsceneIsNoFault) {
  // Mode 2 plays a cutscene on level 2, which leaves a gap between OK and the cars starting in
  // which one can be destroyed.
  setLevel(2, 2);
  type_->OnOKClick();
  AutoType& t = *type_;
  // The list keeps its two entries and only the reference in slot 0 goes empty, unlike the
  // pop_back() in the test above, which shortens the list.
  world_.destroy(t.Ai[0]->gameObject());
  advance(4);
  EXPECT_EQ(drivingCount(t.Ai), 1);
  EXPECT_TRUE(t.Col[1]->enabled());
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, "is missing"));
}

}  // namespace
}  // namespace gameplay_test
