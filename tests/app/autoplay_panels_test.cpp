// Panels that wait for a press get it from the bot, through the pointer router as a tap on the
// button: the step-by-step tutorial's controls in their order (a control bound to another
// message is left alone), the revive offer's Yes (and its No once Yes has come to nothing),
// and no press at all for a button that takes none.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/autoplay/level_bot.h"
#include "core/GameManager.h"
#include "gameplay/GameTutorial.h"
#include "gameplay/GameplayHandler.h"
#include "gameplay/TutorialAction.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace lr::test {
namespace {

class AutoplayPanelsTest : public ::testing::Test {
 protected:
  AutoplayPanelsTest() {
    canvas_ = &world_.createObject("Canvas");
    canvas_->addComponent<Canvas>();
  }

  GameObject& panel(const std::string& name, bool shown = true) {
    GameObject& o = world_.createObject(name, canvas_);
    o.addComponent<RectTransform>();
    o.setActive(shown);
    return o;
  }
  // A 200 × 60 button at `x` (pixels from the middle), bound to `method` of `target`.
  Button& button(GameObject& parent, const std::string& name, float x, GameObject& target,
                 const std::string& method, MethodArg arg = {}) {
    GameObject& o = world_.createObject(name, &parent);
    auto& rect = o.addComponent<RectTransform>();
    rect.SizeDelta = {200, 60};
    rect.AnchoredPosition = {x, 0};
    o.addComponent<Image>();
    auto& b = o.addComponent<Button>();
    Binding binding;
    binding.target = &target;
    binding.method = method;
    binding.arg = std::move(arg);
    b.OnClick.push_back(binding);
    return b;
  }
  void run(autoplay::LevelBot& bot, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      {
        const CurrentWorldScope in(world_);
        bot.act();
      }
      world_.tick(0.02);
    }
  }

  World world_;
  PhysicsSystem physics_{world_};
  Input input_{world_};
  GameObject* canvas_ = nullptr;
};

TEST_F(AutoplayPanelsTest, AnswersTheTutorialsMessagesInTheirOrderWithTheirOwnControls) {
  GameObject& holder = world_.createObject("Tutorial");
  auto& tutorial = holder.addComponent<GameTutorial>();
  tutorial.MsgPanel = &panel("MsgPanel", false);
  tutorial.Instruction = {&panel("Drive", false), &panel("Camera", false)};
  // The controls the messages point at, on the driving screen; the camera button comes first
  // on the screen, but only once its message shows.
  GameObject& hud = panel("Hud");
  int cameraTaps = 0;
  button(hud, "CameraButton", -300, holder, "ShowInstruction", 2).addListener([&] {
    ++cameraTaps;
  });
  button(hud, "DriveButton", 300, holder, "ShowInstruction", 1);
  const CurrentWorldScope in(world_);
  GameManager::Instance().Objectives = 1;
  world_.tick(0.02);  // the tutorial starts: message 1 shows
  ASSERT_TRUE(tutorial.Instruction[0]->activeSelf());

  autoplay::LevelBot bot(world_, input_, [] { return Vec2{1280, 720}; });
  run(bot, 1);
  EXPECT_EQ(tutorial.showing(), 2) << "message 1 was answered by its own control";
  EXPECT_FALSE(tutorial.waiting());
  EXPECT_EQ(cameraTaps, 0) << "the camera control waits for its own message";
  run(bot, 4);  // message 2 shows after 3 s, and is answered
  EXPECT_EQ(tutorial.showing(), 3);
  EXPECT_EQ(cameraTaps, 1);
  run(bot, 4);
  EXPECT_EQ(GameManager::Instance().Objectives, 0) << "the tutorial completed its task";
}

TEST_F(AutoplayPanelsTest, PressesTheKeyATutorialMessageAsksFor) {
  GameObject& holder = world_.createObject("Tutorial");
  auto& tutorial = holder.addComponent<GameTutorial>();
  tutorial.MsgPanel = &panel("MsgPanel", false);
  tutorial.Instruction = {&panel("Camera", false), &panel("Horn", false)};
  for (auto [step, key] : {std::pair{1, Key::C}, std::pair{2, Key::H}}) {
    auto& action =
        world_.createObject("Action" + std::to_string(step)).addComponent<TutorialAction>();
    action.Tutorial = &tutorial;
    action.Step = step;
    action.Key = key;
  }
  const CurrentWorldScope in(world_);
  GameManager::Instance().Objectives = 1;
  world_.tick(0.02);
  autoplay::LevelBot bot(world_, input_, [] { return Vec2{1280, 720}; });
  run(bot, 1);
  EXPECT_EQ(tutorial.showing(), 2) << "C was pressed for message 1";
  EXPECT_FALSE(input_.getKey(Key::C)) << "and let go again";
  run(bot, 8);
  EXPECT_EQ(GameManager::Instance().Objectives, 0) << "H answered message 2";
}

TEST_F(AutoplayPanelsTest, TakesTheReviveOfferThenDeclinesItWhenNothingComesOfIt) {
  GameObject& holder = world_.createObject("Handler");
  auto& handler = holder.addComponent<GameplayHandler>();
  GameObject& revive = panel("RevivePanel");
  handler.RevivePanel = &revive;
  // Yes stands for the ad the player would watch: here no reward ever comes.
  Button& yes = button(revive, "Yes", -150, holder, "OnYesRewardedVideo");
  Button& no = button(revive, "No", 150, holder, "OnNoRewardedVideo");
  int yesTaps = 0, noTaps = 0;
  yes.addListener([&] { ++yesTaps; });
  no.addListener([&] { ++noTaps; });

  autoplay::LevelBot bot(world_, input_, [] { return Vec2{1280, 720}; });
  run(bot, 0.3);
  EXPECT_EQ(yesTaps, 1);
  EXPECT_EQ(noTaps, 0);
  run(bot, 2);
  EXPECT_EQ(yesTaps, autoplay::LevelBot::kReviveTries);
  EXPECT_EQ(noTaps, 1) << "declined once Yes had been tried";
  EXPECT_FALSE(revive.activeSelf());
}

TEST_F(AutoplayPanelsTest, AButtonThatTakesNoInputIsNotPressed) {
  GameObject& holder = world_.createObject("Handler");
  auto& handler = holder.addComponent<GameplayHandler>();
  GameObject& revive = panel("RevivePanel");
  handler.RevivePanel = &revive;
  Button& yes = button(revive, "Yes", 0, holder, "OnYesRewardedVideo");
  yes.setInteractable(false);
  autoplay::LevelBot bot(world_, input_, [] { return Vec2{1280, 720}; });
  const CurrentWorldScope in(world_);
  bot.act();
  EXPECT_EQ(bot.view().press, nullptr);
}

}  // namespace
}  // namespace lr::test
