#pragma once
// The level bot: each frame it looks at the level as a player sees it (LevelView) and answers
// with a player's inputs only: a press of the panel's button through the pointer router, the
// key a tutorial message asks for,
// taps on enemies it can see, and the vehicle, plane or ship steered towards the level's
// marked point (see pilots.h). It never calls the game's handlers or reports to GameManager.
//
//   LevelBot bot(world, input, screenSize);
//   while (!bot.view().outcome) { bot.act(); game.tick(dt); }

#include <functional>
#include <set>
#include <string>

#include "app/autoplay/level_view.h"
#include "app/autoplay/pilots.h"
#include "platform/input/input.h"

namespace lr {
class Button;
class World;
}  // namespace lr

namespace lr::autoplay {

class LevelBot {
 public:
  // Seconds of real time between two presses of panel buttons (a player reads first), and of
  // game time between two taps on enemies.
  static constexpr double kPressGap = 0.5;
  static constexpr double kTapGap = 0.3;
  // Presses of the revive offer's Yes before the bot declines it.
  static constexpr int kReviveTries = 2;
  // Game seconds on a parking point with nothing happening (a full bar takes about 7.5 s)
  // before it goes after the enemies instead, and for how long.
  static constexpr float kParkedTooLong = 15;
  static constexpr float kHuntTime = 40;
  // Pointer ids: a finger for panels, another for shots.
  static constexpr int kPanelPointer = 1;
  static constexpr int kShotPointer = 2;

  LevelBot(World& world, Input& input, std::function<Vec2()> screenSize);
  ~LevelBot();
  LevelBot(const LevelBot&) = delete;
  LevelBot& operator=(const LevelBot&) = delete;

  // One look at the level and the inputs for the coming frame.
  void act();
  // Lets go of every key, axis and vehicle it holds.
  void letGo();

  const LevelView& view() const { return view_; }
  // A tap on the button's centre through the pointer router: true when it clicked.
  bool press(Button& button);

 private:
  void steer();
  void shoot();
  void setAxes(std::optional<float> vertical, std::optional<float> horizontal);
  void holdKey(Key key, bool held);

  World& world_;
  Input& input_;
  std::function<Vec2()> screenSize_;
  LevelView view_;
  RoadPilot road_;
  PlanePilot plane_;
  ShipPilot ship_;
  double nextPress_ = 0;
  double nextTap_ = 0;
  int revivePresses_ = 0;
  const GameObject* waitedGoal_ = nullptr;  // compared only
  float waited_ = 0;
  float hunting_ = 0;
  bool axesSet_ = false;
  std::set<Key> held_;
  Key tapped_ = Key::Unknown;  // pressed last frame, released this one
};

}  // namespace lr::autoplay
