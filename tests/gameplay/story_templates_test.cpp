// The stories' templates from assets/templates/, placed the way the gameplay scene places them
// (the instruction at the root as "Instructions", the cutscenes and the tutorial under the
// canvas) and played headless: every instruction tells what to do and with which controls,
// every cutscene the gameplay code shows exists with a caption, the openings hand over to the
// instruction, the closings complete the level exactly where no gameplay code does.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "gameplay/AutoType.h"
#include "gameplay/CutsceneText.h"
#include "gameplay/GameTutorial.h"
#include "gameplay/GameplayComponents.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/input/input.h"
#include "platform/kits/register.h"
#include "platform/physics/register.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

constexpr const char* kPlacement = R"({"objects": [
  {"name": "LetterSound", "components": [{"type": "AudioSource", "fields": {"PlayOnAwake": false}}]},
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"template": "StoryInstructions", "name": "Instructions", "overrides": {"": {"AutoType": {
    "sound": "/LetterSound", "cam": "/Main Camera",
    "insTructionText": "/Canvas/Instruction_Panel/InstructionText",
    "okBtn": "/Canvas/Instruction_Panel/OK"}}}},
  {"name": "Canvas", "layer": 5, "components": [{"type": "Canvas"}], "children": [
    {"name": "Instruction_Panel", "children": [
      {"name": "InstructionText", "components": [{"type": "Text"}]},
      {"name": "OK", "active": false}]},
    {"template": "StoryCutscenes", "name": "Cutscenes"},
    {"template": "DrivingTutorial", "name": "DrivingTutorial",
     "overrides": {"DriveAction": {"TutorialAction": {"Watch": "/PlayerCar"}}}}]},
  {"name": "PlayerCar", "tag": "Player", "transform": {"position": [0, 0, -20]}, "components": [
    {"type": "BoxCollider", "fields": {"size": [1.8, 1, 4]}},
    {"type": "Rigidbody", "fields": {"useGravity": false}}]},
  {"name": "ParkingBay", "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 6]}},
    {"type": "TutorialAction", "fields": {"Tutorial": "Canvas/DrivingTutorial", "Step": 3,
                                          "PlayerEnters": true}}]}
]})";

// The cutscenes the gameplay code shows, by mode: the handler's arrays (openings of levels 1,
// 3 and 9 where the mode has them, then the closing one) and the single objects it names.
const std::map<int, std::vector<std::string>>& cutscenesByMode() {
  static const std::map<int, std::vector<std::string>> names = {
      {0, {"Cutscene0", "Cutscene1", "Cutscene2", "Cutscene3"}},
      {1, {"Cutscene0", "Cutscene1", "Cutscene2", "Cutscene3"}},
      {2,
       {"Cutscene0", "Cutscene1", "Cutscene2", "Cutscene3", "L2_CutScene", "L3_Cutscene",
        "L8_Cutscene"}},
      {3, {"Cutscene0", "Cutscene1", "Cutscene2", "Level15_CutScene"}},
      {4, {"Cutscene0", "Cutscene1", "Cutscene2", "L2_CutScene", "L3_Cutscene", "L8_Cutscene"}},
      {5, {"Cutscene0", "Cutscene1", "Cutscene2", "L2_CutScene", "L3_Cutscene", "L8_Cutscene"}},
  };
  return names;
}

// What each cutscene's end must do. The closing one of modes 0-2, 4, 5 completes the level;
// the handler completes mode 3's closing pair and the level-2 and after-parking ones on its
// own timer, so those carry no caption routine (its end would start the level's instruction
// a second time or pay a second win).
enum class Ending { HandsOver, CompletesLevel, TimedByGameplay };

Ending endingOf(int mode, const std::string& name) {
  if (name == "L2_CutScene" || name == "L3_Cutscene" || name == "L8_Cutscene" ||
      name == "Level15_CutScene" || (mode == 3 && name == "Cutscene2"))
    return Ending::TimedByGameplay;
  const std::string closing = mode <= 2 ? "Cutscene3" : "Cutscene2";
  return name == closing ? Ending::CompletesLevel : Ending::HandsOver;
}

class StoryTemplates : public GameplayTest {
 protected:
  StoryTemplates() {
    lr::registerPhysicsComponents(registry_);
    lr::registerRenderComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerUiComponents(registry_);
    lr::registerKitComponents(registry_);
    registerGameplayComponents(registry_);
  }

  // Builds the placement scene for (mode, level); every authoring problem fails the test.
  void load(int mode, int level) {
    setLevel(mode, level);
    lr::SceneLoader loader(registry_, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets"));
    loader.setLogReports(false);
    lr::ParseResult parsed = loader.parse(kPlacement, "story placement");
    ASSERT_NE(parsed.file, nullptr) << parsed.error;
    std::string error;
    ASSERT_TRUE(loader.loadTemplates(*parsed.file, &error)) << error;
    for (const lr::SceneReport& r : loader.build(parsed.file, world_.activeScene(), world_))
      ADD_FAILURE() << r.text();
    const std::vector<lr::GameObject*> roots = world_.activeScene().roots();
    for (lr::GameObject* r : roots) world_.awaken(*r);
  }

  // Hidden objects too; nullptr when missing.
  lr::GameObject* find(const std::string& path) {
    const std::string root = path.substr(0, path.find('/'));
    for (lr::GameObject* r : world_.activeScene().roots()) {
      if (r->name() != root) continue;
      return root.size() == path.size() ? r : r->find(path.substr(root.size() + 1));
    }
    return nullptr;
  }
  lr::GameObject& object(const std::string& path) {
    lr::GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? *o : make("missing " + path);
  }
  std::string text(const std::string& path) {
    const lr::Text* t = object(path).getComponent<lr::Text>();
    EXPECT_NE(t, nullptr) << path;
    return t ? t->text() : "";
  }
  AutoType& type() {
    AutoType* t = object("Instructions").getComponent<AutoType>();
    EXPECT_NE(t, nullptr);
    return t ? *t : make("no AutoType").addComponent<AutoType>();
  }

  lr::ComponentRegistry registry_;
};

TEST_F(StoryTemplates, EveryInstructionTellsWhatToDoAndWithWhichControls) {
  load(0, 1);
  // A desktop key and an on-screen control in every text.
  const std::regex key(R"(\b(W|A|S|D|C|Q|E|Space|Shift|Ctrl)\b|\bclick\b)");
  const std::regex onScreen(R"(on[- ]screen|\btap\b|button)");
  // What the level's rules ask for, in words the player reads: the kill counts of the level
  // check, the marked car of level 13, parking after the kills of level 11, and on the chase
  // levels the escape point the fleeing cars make for and the loss when one reaches it.
  const std::map<int, std::vector<std::string>> byLevel = {
      {2, {"click", "tap", "two"}},
      {4, {"click", "tap"}},
      {6, {"click", "tap", "three", "flee", "red beacon", "escapes"}},
      {9, {"click", "tap", "four"}},
      {11, {"click", "tap", "four", "park"}},
      {12, {"click", "tap", "four", "red beacon", "escapes"}},
      {13, {"click", "tap", "marked", "flees", "red beacon", "escapes"}},
      {15, {"click", "tap", "five"}},
      {10, {"no clock"}},  // the one untimed level
  };
  for (int mode = 0; mode < 6; ++mode) {
    const std::vector<std::string>* texts = type().instructionsOf(mode);
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->size(), 15u) << "mode " << mode;
    for (int level = 1; level <= 15; ++level) {
      const std::string& s = (*texts)[static_cast<size_t>(level - 1)];
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level) + ": " + s);
      ASSERT_FALSE(s.empty());
      std::string lower = s;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(std::regex_search(s, key));
      EXPECT_TRUE(std::regex_search(s, onScreen));
      if (auto it = byLevel.find(level); it != byLevel.end()) {
        for (const std::string& word : it->second) {
          EXPECT_NE(lower.find(word), std::string::npos) << word;
        }
      }
      // Level 5 flies the plane, except in mode 3, which sails the ship there and on level 10.
      // Each names its goal as the level marks it: the ship's blue goal, the yellow strip.
      const bool ship = mode == 3 && (level == 5 || level == 10);
      if (ship) {
        EXPECT_NE(s.find("boat"), std::string::npos);
        EXPECT_NE(s.find("blue goal"), std::string::npos);
      }
      if (level == 5 && !ship) {
        EXPECT_NE(s.find("Shift"), std::string::npos);
        EXPECT_NE(lower.find("land"), std::string::npos);
        EXPECT_NE(s.find("yellow strip"), std::string::npos);
      }
      // Modes 2, 4 and 5 play a cutscene once the bar fills on levels 3 and 8.
      if ((mode == 2 || mode == 4 || mode == 5) && (level == 3 || level == 8)) {
        EXPECT_NE(lower.find("park"), std::string::npos);
      }
    }
  }
}

TEST_F(StoryTemplates, EveryCutsceneTheGameplayShowsIsHiddenWithACaption) {
  load(0, 1);
  for (const auto& [mode, names] : cutscenesByMode()) {
    for (const std::string& name : names) {
      const std::string path = "Canvas/Cutscenes/Mode" + std::to_string(mode) + "/" + name;
      SCOPED_TRACE(path);
      lr::GameObject* cutscene = find(path);
      ASSERT_NE(cutscene, nullptr);
      EXPECT_FALSE(cutscene->activeSelf());
      const CutsceneText* caption = cutscene->getComponent<CutsceneText>();
      const Ending ending = endingOf(mode, name);
      if (ending == Ending::TimedByGameplay) {
        EXPECT_EQ(caption, nullptr);
        EXPECT_EQ(find(path + "/Picture/Skip"), nullptr);
        EXPECT_FALSE(text(path + "/Picture/Caption").empty());
        continue;
      }
      ASSERT_NE(caption, nullptr);
      EXPECT_FALSE(caption->TextToShow.empty());
      EXPECT_EQ(caption->lastlevel, ending == Ending::CompletesLevel);
    }
  }
}

// Each cutscene with a caption, shown the way the handler shows it: the caption types into
// its own text, and Skip ends it the way its kind must end.
struct CutsceneCase {
  int mode;
  std::string name;
};

void PrintTo(const CutsceneCase& c, std::ostream* os) { *os << "Mode" << c.mode << "/" << c.name; }

std::vector<CutsceneCase> captionedCutscenes() {
  std::vector<CutsceneCase> out;
  for (const auto& [mode, names] : cutscenesByMode())
    for (const std::string& name : names)
      if (endingOf(mode, name) != Ending::TimedByGameplay) out.push_back({mode, name});
  return out;
}

class StoryCutscene : public StoryTemplates, public ::testing::WithParamInterface<CutsceneCase> {};

TEST_P(StoryCutscene, TypesItsCaptionAndSkipEndsItAsItsKindMust) {
  const CutsceneCase& c = GetParam();
  const bool closing = endingOf(c.mode, c.name) == Ending::CompletesLevel;
  const int level = closing ? 15 : (c.name == "Cutscene0" ? 1 : c.name == "Cutscene1" ? 3 : 9);
  load(c.mode, level);
  GameManager::Instance().Objectives = 1;
  const std::string path = "Canvas/Cutscenes/Mode" + std::to_string(c.mode) + "/" + c.name;
  object(path).setActive(true);
  advance(0.5);
  const std::string typed = text(path + "/Picture/Caption");
  const std::string& full = object(path).getComponent<CutsceneText>()->TextToShow;
  EXPECT_FALSE(typed.empty());
  EXPECT_LT(typed.size(), full.size());
  EXPECT_EQ(full.rfind(typed, 0), 0u) << typed;
  EXPECT_GT(sounds_.startsOf("audio/letter.wav"), 0);

  ASSERT_TRUE(object(path + "/Picture/Skip").getComponent<lr::Button>()->click());
  if (closing) {
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_TRUE(text("Canvas/Instruction_Panel/InstructionText").empty());
  } else {
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_FALSE(object(path + "/Picture").activeSelf());
    advance(0.5);
    const std::string& instruction =
        (*type().instructionsOf(c.mode))[static_cast<size_t>(level - 1)];
    const std::string shown = text("Canvas/Instruction_Panel/InstructionText");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(instruction.rfind(shown, 0), 0u) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, StoryCutscene, ::testing::ValuesIn(captionedCutscenes()),
                         [](const ::testing::TestParamInfo<CutsceneCase>& info) {
                           return "Mode" + std::to_string(info.param.mode) + "_" + info.param.name;
                         });

// The lesson as the first level plays it: the drive and the C key are the template's own
// actions, the parking bay's is the level's.
TEST_F(StoryTemplates, DrivingTutorialTeachesDrivingTheCameraAndParkingInOrder) {
  load(0, 1);
  GameManager::Instance().Objectives = 2;  // the tutorial's own task and the level's
  lr::GameObject& root = object("Canvas/DrivingTutorial");
  EXPECT_FALSE(root.activeSelf());  // the scene shows it on the one level it belongs to
  root.setActive(true);
  advance(0.1);
  const GameTutorial& tutorial = *root.getComponent<GameTutorial>();
  ASSERT_EQ(tutorial.Instruction.size(), 3u);
  lr::Rigidbody& car = *object("PlayerCar").getComponent<lr::Rigidbody>();
  auto driveTo = [&](float z) {
    car.movePosition({0, 0, z});
    car.setVelocity({0, 0, 0});
    advance(0.1);
  };
  auto pressC = [&] {
    input_.pressKey(lr::Key::C);
    advance(0.01);
    input_.releaseKey(lr::Key::C);
    advance(0.01);
  };
  // Each step names its action's key and its on-screen control, and that action ends it.
  struct Step {
    std::vector<std::string> words;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {{"W", "A and D", "on-screen"}, [&] { driveTo(-12); }},
      {{"C", "camera button"}, pressC},
      {{"parking bay", "bar"}, [&] { driveTo(0); }},
  };
  lr::GameObject& panel = object("Canvas/DrivingTutorial/MsgPanel");
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    lr::GameObject* message = tutorial.Instruction[i].get();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(message->activeSelf());
    const std::string said = message->find("Message")->getComponent<lr::Text>()->text();
    for (const std::string& w : steps[i].words)
      EXPECT_NE(said.find(w), std::string::npos) << w << " in " << said;
    steps[i].act();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(message->activeSelf());
    advance(GameTutorial::kFollowUpSeconds + 0.1);
  }
  EXPECT_EQ(GameManager::Instance().Objectives, 1);
}

}  // namespace
}  // namespace gameplay_test
