#pragma once
// State that survives scene loads (chosen level and vehicle, the level's status and open
// objectives, whether progress is loaded) and the one place in-level behaviours report an
// objective done or the level lost. There is one per world: a fresh world is a fresh game.

#include <string>

class LevelController;

class GameManager {
 public:
  static constexpr const char* kWin = "Win";
  static constexpr const char* kLoose = "Loose";
  static constexpr const char* kControllerTag = "GameController";

  // The current world's GameManager, created with the initial values on first use and kept
  // for as long as that world lives. Needs a running world.
  static GameManager& Instance();

  bool Initialized = false;
  int totalLevelsCount = 15;  // levels per mode; the level selection screen overwrites it
  int CurrentLevel = 2;
  int CurrentPlayer = 1;
  std::string GameStatus;  // empty while the level runs, then kWin or kLoose
  int Objectives = 0;
  bool SessionAd = false;

  // An objective is done: counts Objectives down (or, with none open, sets "Win") and lets the
  // level controller decide. Ignored once the status is "Win".
  void TaskComplete();
  // The level is lost for `reasonIndex`; a second report only logs a warning.
  void GameLoose(int reasonIndex);
  void PauseTimer();
  void ResumeTimer();

  // The controller on the active object tagged "GameController", or nullptr. The operations
  // above are only meant for the gameplay scene: without a controller their status change
  // still happens and the missing controller is logged as an error.
  static LevelController* FindLevelController();

 private:
  GameManager() = default;
  static LevelController* RequireController(const char* operation);
};
