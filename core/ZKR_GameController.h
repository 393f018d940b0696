#pragma once
// The level controller of the gameplay scene (on the object tagged "GameController"). At scene
// start it keeps the chosen level's objects and destroys the others, resets the dialogs,
// places the level's items, hands the spawn to the gameplay handler, opens the first
// objective and starts the countdown of a timed level. Afterwards it carries the objective
// chain, decides win and loss for GameManager's reports, plays the outcome (sounds, progress,
// dialogs, events, one interstitial) and serves the gameplay scene's buttons.

#include <string>
#include <vector>

#include "core/Analytics.h"
#include "core/LevelController.h"
#include "core/Scenes.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_info.h"
#include "platform/ui/graphics.h"

enum class RewardTypes { Coins = 0, Other = 1 };
const lr::EnumDesc& describeEnum(RewardTypes*);

struct Reward_Info {
  LR_RECORD(Reward_Info)
  RewardTypes RewardType = RewardTypes::Coins;
  int RewardAmount = 0;
  static void describe(lr::RecordBuilder<Reward_Info>& r) {
    r.field("RewardType", &Reward_Info::RewardType);
    r.field("RewardAmount", &Reward_Info::RewardAmount);
  }
};

// A band of remaining time, in percent of the time allowed, both ends inclusive.
struct Reward_Data {
  LR_RECORD(Reward_Data)
  int MinTime = 0;
  int MaxTime = 0;
  std::vector<Reward_Info> RewardInfo;
  static void describe(lr::RecordBuilder<Reward_Data>& r) {
    r.field("MinTime", &Reward_Data::MinTime);
    r.field("MaxTime", &Reward_Data::MaxTime);
    r.field("RewardInfo", &Reward_Data::RewardInfo);
  }
};

struct ItemSpawner {
  LR_RECORD(ItemSpawner)
  lr::Ref<lr::GameObject> Item;
  lr::Ref<lr::GameObject> SpawnPoint;  // its position and rotation are copied to Item
  static void describe(lr::RecordBuilder<ItemSpawner>& r) {
    r.field("Item", &ItemSpawner::Item);
    r.field("SpawnPoint", &ItemSpawner::SpawnPoint);
  }
};

// An objective's words for one story mode. The level records are shared by all modes, but
// a goal that depends on the mode's player (the plane or the ship of level 5) needs its own.
struct Mode_Instruction {
  LR_RECORD(Mode_Instruction)
  int Mode = 0;  // SaveData.ModeNo, 0..5
  std::string Instruction;
  static void describe(lr::RecordBuilder<Mode_Instruction>& r) {
    r.field("Mode", &Mode_Instruction::Mode);
    r.field("Instruction", &Mode_Instruction::Instruction);
  }
};

struct Objectives_Info {
  LR_RECORD(Objectives_Info)
  // May be empty: an objective completed elsewhere (a kill count, the end of a cutscene).
  lr::Ref<lr::GameObject> FinishPoint;
  std::string Instruction;  // the words of every mode without an entry below
  std::vector<Mode_Instruction> ModeInstructions;
  static void describe(lr::RecordBuilder<Objectives_Info>& r) {
    r.field("FinishPoint", &Objectives_Info::FinishPoint);
    r.field("Instruction", &Objectives_Info::Instruction);
    r.field("ModeInstructions", &Objectives_Info::ModeInstructions);
  }

  // The words shown in `mode`: its entry's where it has a non-empty one, else Instruction.
  const std::string& instructionFor(int mode) const;
};

struct Level_Data {
  LR_RECORD(Level_Data)
  lr::Ref<lr::GameObject> LevelObject;
  lr::Ref<lr::GameObject> playerSpawnPoint;
  std::vector<ItemSpawner> Items;
  std::vector<Objectives_Info> Objectives;
  bool isTimeBased = false;
  int Minutes = 0;
  int Seconds = 0;
  bool GiveReward = false;
  std::vector<Reward_Data> RewardLevels;
  static void describe(lr::RecordBuilder<Level_Data>& r) {
    r.field("LevelObject", &Level_Data::LevelObject);
    r.field("playerSpawnPoint", &Level_Data::playerSpawnPoint);
    r.field("Items", &Level_Data::Items);
    r.field("Objectives", &Level_Data::Objectives);
    r.field("isTimeBased", &Level_Data::isTimeBased);
    r.field("Minutes", &Level_Data::Minutes);
    r.field("Seconds", &Level_Data::Seconds);
    r.field("GiveReward", &Level_Data::GiveReward);
    r.field("RewardLevels", &Level_Data::RewardLevels);
  }
};

// One reason a level can be lost, shown on the failed dialog.
struct GameOver {
  LR_RECORD(GameOver)
  std::string Icon;  // sprite shown in GameOverLogo
  std::string Reason;
  static void describe(lr::RecordBuilder<GameOver>& r) {
    r.field("Icon", &GameOver::Icon);
    r.field("Reason", &GameOver::Reason);
  }
};

struct Game_Dialogues {
  LR_RECORD(Game_Dialogues)
  lr::Ref<lr::GameObject> LevelComplete;
  lr::Ref<lr::GameObject> FinalComplete;
  lr::Ref<lr::GameObject> LevelFailed;
  lr::Ref<lr::GameObject> ReasonObject;
  lr::Ref<lr::Image> GameOverLogo;
  lr::Ref<lr::Text> GameOverText;
  lr::Ref<lr::GameObject> GameExit;
  lr::Ref<lr::GameObject> PauseMenu;
  lr::Ref<lr::GameObject> HelpScreen;
  lr::Ref<lr::GameObject> LoadingScreen;
  lr::Ref<lr::GameObject> Timer;
  lr::Ref<lr::Text> Timer_txt;
  lr::Ref<lr::Text> InstructionText;
  lr::Ref<lr::Text> GameplayAmount;
  static void describe(lr::RecordBuilder<Game_Dialogues>& r) {
    r.field("LevelComplete", &Game_Dialogues::LevelComplete);
    r.field("FinalComplete", &Game_Dialogues::FinalComplete);
    r.field("LevelFailed", &Game_Dialogues::LevelFailed);
    r.field("ReasonObject", &Game_Dialogues::ReasonObject);
    r.field("GameOverLogo", &Game_Dialogues::GameOverLogo);
    r.field("GameOverText", &Game_Dialogues::GameOverText);
    r.field("GameExit", &Game_Dialogues::GameExit);
    r.field("PauseMenu", &Game_Dialogues::PauseMenu);
    r.field("HelpScreen", &Game_Dialogues::HelpScreen);
    r.field("LoadingScreen", &Game_Dialogues::LoadingScreen);
    r.field("Timer", &Game_Dialogues::Timer);
    r.field("Timer_txt", &Game_Dialogues::Timer_txt);
    r.field("InstructionText", &Game_Dialogues::InstructionText);
    r.field("GameplayAmount", &Game_Dialogues::GameplayAmount);
  }
};

struct SFX_Objects {
  LR_RECORD(SFX_Objects)
  std::vector<lr::Ref<lr::GameObject>> BGMusicLoops;
  std::string LevelCompleteSFX;  // clips, as audio sources name them
  std::string LevelFailedSFX;
  lr::Ref<lr::GameObject> CountDown;
  static void describe(lr::RecordBuilder<SFX_Objects>& r) {
    r.field("BGMusicLoops", &SFX_Objects::BGMusicLoops);
    r.field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX);
    r.field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX);
    r.field("CountDown", &SFX_Objects::CountDown);
  }
};

// Emitted through the world's context whenever the controller opens an objective, or closes
// the last one (Index -1, no finish point): what the player must do now.
struct ObjectiveOpened {
  int Index = -1;                         // into the level's Objectives
  lr::GameObject* FinishPoint = nullptr;  // may be empty: a kill count, a cutscene's end
};

class ZKR_GameController : public lr::Component, public LevelController {
  LR_COMPONENT(ZKR_GameController)

  // ---- authored ----
  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::GamePlay;
  Game_Dialogues Game_Elements;
  SFX_Objects SFX_Elements;
  int PlayableLevels = 15;
  std::vector<Level_Data> Levels;  // level n uses element n - 1
  bool ReasonBased = false;
  std::vector<GameOver> States;  // by the reasonIndex of GameManager.GameLoose
  float GameWinDelay = 0;
  float GameLooseDelay = 0;
  // A timed level's clock stands at its full time until StartLevelTimer (the player has read
  // the level's instruction) rather than running from the scene's start.
  bool TimerWaitsForInstruction = false;

  // ---- run-time ----
  lr::Ref<lr::GameObject> AudioSource_Parent;
  lr::Ref<lr::GameObject> FX_AudioSource;
  int currentLevel = 0;
  int FinishCount = 0;  // objectives opened so far
  bool isTimerEnabled = false;
  float LevelTime = 0;  // seconds left on the clock
  int minutes = 0;
  int seconds = 0;
  std::string time;
  int reward = 0;
  float TimePerct = 0;
  bool AddCalled = false;     // the end-of-level interstitial has been requested
  bool TimerStarted = false;  // the clock has run (or been stopped by the outcome)

  static void describe(lr::TypeBuilder<ZKR_GameController>& t);

  void start() override;
  void update() override;

  // ---- set-up ----
  void Init();
  void InitializeGame();
  void InitializeAudio(const std::string& name);
  void SpecifyCurrentLevel();
  void InitializeLevel();
  void ActivateLevel();
  void SpawnPlayer();
  void LevelSpecificDecisions();
  void SetItemPosition(lr::GameObject* Item, lr::GameObject* Position);
  void ActivateFinishPoint();
  void ShowInstruction();

  // ---- timer and outcome ----
  // Starts the clock of a timed level that waits for its instruction; once per level, and not
  // after the outcome has stopped it.
  void StartLevelTimer();
  void GameTimer();
  void OnLevelCheck(int reasonIndex) override;
  lr::Routine OnLevelStatus();
  void UpdateLevel();
  void SetGameOverReason(int reasonIndex);
  void DisableAudio();
  void GiveRewards();
  void CalculateRewardAmount(int index);
  void ShowAds();
  void TimeDelay();

  // ---- buttons ----
  void PauseGame();
  void ResumeGame();
  void RetryLevel();
  void NextLevel();
  void MainMenu();
  void OnLevelSelection();

  // The record of currentLevel, or nullptr when the number has none.
  Level_Data* CurrentLevelData();

 private:
  void ReportLevelEvent(analytics::LevelEvent kind) const;
  void ShowTime();
  void LoadScene(const std::string& name);
};
