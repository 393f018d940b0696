// The authored instruction scene, loaded from assets/ and played headless: the caption hands
// over to the instruction, which types on real time, OK hands over to the player and, on
// level 2, the tap-to-shoot panel holds the game until its button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/AutoType.h"
#include "gameplay/GameplayComponents.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/resources.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/register.h"
#include "platform/physics/register.h"
#include "platform/render/render_components.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Loads the scene file once for each test and gives access to its objects by path, so the tests
// press buttons and read texts much as a player would.
class InstructionScene : public GameplayTest {
 protected:
  InstructionScene() {
    // The loader builds components through the registry, so every set the scene uses has to be
    // registered before the load.
    lr::registerPhysicsComponents(registry_);
    lr::registerRenderComponents(registry_);
    lr::registerAudioComponents(registry_);
    lr::registerUiComponents(registry_);
    lr::registerKitComponents(registry_);
    registerGameplayComponents(registry_);
    // Set before loading so that the scene starts as mode 0, level 2, the level whose tap-to-shoot
    // panel the first test needs.
    setLevel(0, 2);
    lr::SceneLoader loader(registry_, lr::Resources(std::string(LR_SOURCE_DIR) + "/assets"));
    auto result = loader.loadInto("scenes/InstructionDemo.json", world_.activeScene(), world_);
    // A non-fatal check, because GoogleTest's fatal ones return from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(result.loaded) << result.error;
    // Any report from the loader fails the test, even when the scene as a whole did load.
    for (const lr::SceneReport& r : result.reports) ADD_FAILURE() << r.text();
  }

  // Finds an object by a path whose first part names a root. "Canvas/TapShoot" looks up the root
  // "Canvas" and then searches it for "TapShoot".
  lr::GameObject& object(const std::string& path) {
    // Hidden objects too: World::find sees active ones only.
    const std::string root = path.substr(0, path.find('/'));
    lr::GameObject* o = nullptr;
    for (lr::GameObject* r : world_.activeScene().roots()) {
      if (r->name() != root) continue;
      // A path without a slash is the root itself, recognised by the equal lengths. Otherwise the
      // + 1 skips the slash after the root's name.
      o = root.size() == path.size() ? r : r->find(path.substr(root.size() + 1));
      break;
    }
    EXPECT_NE(o, nullptr) << path;
    // The function must return a reference, so after recording the failure it hands back a newly
    // made object instead of dereferencing null.
    return o ? *o : make("missing " + path);
  }
  std::string text(const std::string& path) {
    return object(path).getComponent<lr::Text>()->text();
  }
  // Passes on the result of click(), so the tests can assert that the button accepted the press.
  bool press(const std::string& path) { return object(path).getComponent<lr::Button>()->click(); }

  lr::ComponentRegistry registry_;
};

TEST_F(InstructionScene, CaptionHandsOverToTheInstructionAndOkToThePlayer) {
  // Long enough for some of the caption to be typed, while the instruction has to wait for the
  // cutscene to end.
  advance(0.5);
  const std::string caption = text("Canvas/Cutscene/Picture/Caption");
  EXPECT_FALSE(caption.empty());
  EXPECT_TRUE(text("Canvas/Instruction_Panel/InstructionText").empty());

  ASSERT_TRUE(press("Canvas/Cutscene/Picture/Skip"));
  EXPECT_FALSE(object("Canvas/Cutscene/Picture").activeSelf());
  EXPECT_FALSE(text("Canvas/Instruction_Panel/InstructionText").empty());
  EXPECT_GT(sounds_.startsOf("audio/letter.wav"), 0);

  // The instruction types and its OK button comes on real time, paused or not.
  world_.setTimeScale(0);
  lr::GameObject& ok = object("Canvas/Instruction_Panel/OK");
  EXPECT_FALSE(ok.activeSelf());
  // Ten seconds with game time stopped: typing and the wait for the button must both finish on
  // real time.
  advance(10);
  EXPECT_TRUE(ok.activeSelf());
  const AutoType& type = *object("Instructions").getComponent<AutoType>();
  // Index 1 because the lists count from zero and this is level 2. Equality proves that the whole
  // text was typed.
  EXPECT_EQ(text("Canvas/Instruction_Panel/InstructionText"), type.Instruction[1]);
  world_.setTimeScale(1);

  ASSERT_TRUE(press("Canvas/Instruction_Panel/OK"));
  EXPECT_FALSE(object("Canvas/Instruction_Panel").activeSelf());
  EXPECT_TRUE(object("Player").activeSelf());
  EXPECT_TRUE(object("Canvas/Controls").activeSelf());
  EXPECT_TRUE(object("Canvas/TapShoot").activeSelf());
  EXPECT_TRUE(object("Enemies/EnemyCar1").getComponent<lr::AIDriver>()->enabled());
  EXPECT_TRUE(object("Enemies/EnemyCar2").getComponent<lr::AIDriver>()->enabled());
  // OK has already switched on the player and the enemy drivers, so it is the stopped time that
  // holds them until the panel's button is pressed.
  EXPECT_FLOAT_EQ(world_.timeScale(), 0);

  ASSERT_TRUE(press("Canvas/TapShoot/GotIt"));
  EXPECT_FALSE(object("Canvas/TapShoot").activeSelf());
  EXPECT_FLOAT_EQ(world_.timeScale(), 1);
  EXPECT_FALSE(log_.contains(lr::LogLevel::Error, ""));
}

// The panel is sized for the longest instruction: 30 px letters, about 16 px wide, wrap into
// at most three lines inside the text's rectangle.
TEST_F(InstructionScene, EveryInstructionFitsItsPanel) {
  const AutoType& type = *object("Instructions").getComponent<AutoType>();
  // One text for each of the 15 levels. The check is fatal, since a short list would make the
  // longest length meaningless.
  ASSERT_EQ(type.Instruction.size(), 15u);
  size_t longest = 0;
  for (const std::string& s : type.Instruction) longest = std::max(longest, s.size());
  const lr::RectTransform* panel =
      object("Canvas/Instruction_Panel").getComponent<lr::RectTransform>();
  const lr::RectTransform* area =
      object("Canvas/Instruction_Panel/InstructionText").getComponent<lr::RectTransform>();
  const lr::Text* font =
      object("Canvas/Instruction_Panel/InstructionText").getComponent<lr::Text>();
  // Adding the two sizes gives the text's rectangle when the text stretches with the panel, as its
  // SizeDelta is then the difference from the panel's size.
  const float width = panel->SizeDelta.x + area->SizeDelta.x;
  const float height = panel->SizeDelta.y + area->SizeDelta.y;
  // Takes a letter as 0.6 of the font size, 18 px at size 30, which is a little wider than the
  // real letters and so errs towards more lines.
  const float perLine = width / (0.6f * static_cast<float>(font->FontSize));
  // As an example, 100 letters at 50 per line give 2 lines, plus 1 for the space lost when words
  // wrap, so 3.
  const float lines = std::ceil(static_cast<float>(longest) / perLine) + 1;  // one for wrapping
  // A line is taken as 1.2 times the font size, so three lines at size 30 need 108 px.
  EXPECT_LE(lines * 1.2f * static_cast<float>(font->FontSize), height)
      << longest << " letters in " << width << " x " << height;
}

}  // namespace
}  // namespace gameplay_test
