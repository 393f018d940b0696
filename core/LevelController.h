#pragma once
// What GameManager needs from the level controller of the gameplay scene. The controller
// component (ZKR_GameController) implements this next to lr::Component and sits on the scene
// object tagged "GameController"; GameManager finds it there on every call, so a reloaded
// gameplay scene is picked up without registration.

class LevelController {
 public:
  virtual ~LevelController() = default;
  // Decides from GameManager's Objectives and GameStatus whether the next objective opens or
  // the level is won or lost; `reasonIndex` is the game-over reason of a loss.
  virtual void OnLevelCheck(int reasonIndex) = 0;
  // Stops the countdown of a timed level while true. A component that describes it as a field
  // names it through its own type: static_cast<bool Self::*>(&Self::TimerPaused).
  bool TimerPaused = false;
};
