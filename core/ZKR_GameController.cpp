/*
 * Runs one level of the gameplay scene from set-up to outcome. start() goes through Init(), which
 * takes the level number from GameManager and fits the scene to that level's record; steps that
 * need the record fetch it through CurrentLevelData() and return early when there is none. Later,
 * OnLevelCheck() reads GameManager's Objectives and GameStatus to choose between opening the next
 * objective, a loss and a win. Both outcomes start the OnLevelStatus() routine, which stops the
 * clock, saves a win and shows the dialog. The clock is a repeating GameTimer() call that counts
 * LevelTime down.
 */
#include "core/ZKR_GameController.h"

#include <memory>
#include <string>

#include "core/AdsManager.h"
#include "core/Analytics.h"
#include "core/GameManager.h"
#include "core/PlayerActivation.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/saturating.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

// The pointer only selects the overload and is never read, so callers pass a null one. The numbers
// must match the values of RewardTypes, because CalculateRewardAmount() looks names up by the
// enum's integer value.
const lr::EnumDesc& describeEnum(RewardTypes*) {
  static const lr::EnumDesc desc{"RewardTypes", {{"Coins", 0}, {"Other", 1}}};
  return desc;
}

namespace {

// A reference that resolves to nothing is skipped, so a scene may leave out a dialog, a finish
// point or a sound object without any check at the call.
void show(const lr::Ref<lr::GameObject>& object, bool visible) {
  if (lr::GameObject* o = object.get()) o->setActive(visible);
}

void setText(const lr::Ref<lr::Text>& text, const std::string& value) {
  if (lr::Text* t = text.get()) t->setText(value);
}

// "00" pattern: at least two digits, after the minus sign of a negative value.
std::string twoDigits(int value) {
  // Widening to long long before the negation keeps the lowest int from overflowing. 5 gives "05",
  // -5 gives "-05" and 123 stays "123".
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (digits.size() < 2) digits.insert(digits.begin(), 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

bool isLoose() { return GameManager::Instance().GameStatus == GameManager::kLoose; }

}  // namespace

// Authored values are registered as fields, run-time ones as state. "GameTimer" and "TimeDelay"
// are also the strings handed to invokeRepeating(), invoke() and cancelInvoke() below, so a rename
// has to change both places.
void ZKR_GameController::describe(lr::TypeBuilder<ZKR_GameController>& t) {
  t.field("PreviousScene", &ZKR_GameController::PreviousScene);
  t.field("NextScene", &ZKR_GameController::NextScene);
  t.field("Game_Elements", &ZKR_GameController::Game_Elements);
  t.field("SFX_Elements", &ZKR_GameController::SFX_Elements);
  t.field("PlayableLevels", &ZKR_GameController::PlayableLevels);
  t.field("Levels", &ZKR_GameController::Levels);
  t.field("ReasonBased", &ZKR_GameController::ReasonBased);
  t.field("States", &ZKR_GameController::States);
  t.field("GameWinDelay", &ZKR_GameController::GameWinDelay);
  t.field("GameLooseDelay", &ZKR_GameController::GameLooseDelay);
  t.field("TimerWaitsForInstruction", &ZKR_GameController::TimerWaitsForInstruction);
  t.state("AudioSource_Parent", &ZKR_GameController::AudioSource_Parent);
  t.state("FX_AudioSource", &ZKR_GameController::FX_AudioSource);
  t.state("currentLevel", &ZKR_GameController::currentLevel);
  t.state("FinishCount", &ZKR_GameController::FinishCount);
  t.state("isTimerEnabled", &ZKR_GameController::isTimerEnabled);
  t.state("LevelTime", &ZKR_GameController::LevelTime);
  t.state("minutes", &ZKR_GameController::minutes);
  t.state("seconds", &ZKR_GameController::seconds);
  t.state("time", &ZKR_GameController::time);
  t.state("reward", &ZKR_GameController::reward);
  t.state("TimePerct", &ZKR_GameController::TimePerct);
  // TimerPaused is inherited, so the plain member pointer has the base class's type; the cast
  // turns it into a pointer to a member of this class, like the other entries.
  t.state("TimerPaused", static_cast<bool ZKR_GameController::*>(&ZKR_GameController::TimerPaused));
  t.state("AddCalled", &ZKR_GameController::AddCalled);
  t.state("TimerStarted", &ZKR_GameController::TimerStarted);
  t.method("OnLevelCheck", &ZKR_GameController::OnLevelCheck);
  t.method("ShowInstruction", &ZKR_GameController::ShowInstruction);
  t.method("GameTimer", &ZKR_GameController::GameTimer);
  t.method("StartLevelTimer", &ZKR_GameController::StartLevelTimer);
  t.method("TimeDelay", &ZKR_GameController::TimeDelay);
  t.method("PauseGame", &ZKR_GameController::PauseGame);
  t.method("ResumeGame", &ZKR_GameController::ResumeGame);
  t.method("RetryLevel", &ZKR_GameController::RetryLevel);
  t.method("NextLevel", &ZKR_GameController::NextLevel);
  t.method("MainMenu", &ZKR_GameController::MainMenu);
  t.method("OnLevelSelection", &ZKR_GameController::OnLevelSelection);
}

// The first entry with this mode and a non-empty text wins; an entry with empty text counts as
// absent. The result refers into the record itself, so it lasts only as long as the record is
// neither changed nor moved.
const std::string& Objectives_Info::instructionFor(int mode) const {
  for (const Mode_Instruction& own : ModeInstructions)
    if (own.Mode == mode && !own.Instruction.empty()) return own.Instruction;
  return Instruction;
}

// Level numbers start at 1: level 1 is Levels[0], while 0 and Levels.size() + 1 give nullptr. The
// pointer goes into the vector, so it must not be kept across a change of Levels' size.
Level_Data* ZKR_GameController::CurrentLevelData() {
  if (currentLevel < 1 || currentLevel > static_cast<int>(Levels.size())) return nullptr;
  return &Levels[static_cast<size_t>(currentLevel - 1)];
}

// ---- set-up ----------------------------------------------------------------------------------

void ZKR_GameController::start() {
  // GameManager carries its values from scene to scene, so a loss left in GameStatus by the
  // previous attempt would make isLoose() true from the first tick. The time scale and the
  // listener are reset for the same reason: a pause may have left them stopped.
  GameManager::Instance().GameStatus.clear();
  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
  AddCalled = false;
  Init();
  ReportLevelEvent(analytics::LevelEvent::Started);
}

// The order matters: the save record must exist before the instruction text asks for the mode, and
// currentLevel must be set before the steps below look up their record. ActivateLevel() sets
// LevelTime, which LevelSpecificDecisions() then shows or starts counting.
void ZKR_GameController::Init() {
  if (!GameManager::Instance().Initialized) InitializeGame();
  InitializeAudio("FX_AudioSource");
  SpecifyCurrentLevel();
  if (CurrentLevelData() == nullptr) {
    // Outside the level data: the selection screens never produce such a number.
    lr::Log::error("Level " + std::to_string(currentLevel) + " has no record in Levels (" +
                   std::to_string(Levels.size()) + " authored)");
  }
  InitializeLevel();
  ActivateLevel();
  SpawnPlayer();
  LevelSpecificDecisions();
}

// LoadProgress() fills the record already in SaveData::Instance, so a default one is put there
// first. The flag keeps a later scene start from loading again and replacing the live record.
void ZKR_GameController::InitializeGame() {
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  GameManager::Instance().Initialized = true;
}

void ZKR_GameController::InitializeAudio(const std::string& name) {
  lr::GameObject* parent = world().find("SFXController");
  AudioSource_Parent = parent;
  if (parent == nullptr) {
    lr::Log::error("No object named \"SFXController\" in the scene: the level sounds stay silent");
  } else {
    lr::GameObject& fx = world().createObject(name, parent);
    fx.transform().setPositionAndRotation(parent->transform().position(),
                                          parent->transform().rotation());
    fx.addComponent<lr::AudioSource>().Priority = 128;
  }
  // Looked up by name even when no parent was found, so the reference may stay empty; the outcome
  // code checks it before playing a clip.
  FX_AudioSource = world().find(name);
}

void ZKR_GameController::SpecifyCurrentLevel() {
  currentLevel = GameManager::Instance().CurrentLevel;
}

void ZKR_GameController::InitializeLevel() {
  world().setTimeScale(1);
  show(Game_Elements.LevelComplete, false);
  show(Game_Elements.FinalComplete, false);
  show(Game_Elements.LevelFailed, false);
  show(Game_Elements.GameExit, false);
  show(Game_Elements.LoadingScreen, false);
  show(Game_Elements.PauseMenu, false);
  show(Game_Elements.HelpScreen, false);

  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  if (!level->Objectives.empty()) {
    for (size_t i = 0; i < level->Objectives.size(); ++i) {
      const Objectives_Info& objective = level->Objectives[i];
      // Every finish point starts hidden, so that ActivateFinishPoint() can reveal them one at a
      // time. A missing instruction is only reported; the level still runs.
      show(objective.FinishPoint, false);
      if (objective.Instruction.empty()) {
        lr::Log::warning("Please write insctruction for Level->" +
                         std::to_string(GameManager::Instance().CurrentLevel) + " Objective->" +
                         std::to_string(i + 1) + " in the inspector !");
      }
    }
  } else {
    lr::Log::error("No Objectives have been defined in the inspector !");
  }
  for (const ItemSpawner& item : level->Items) {
    SetItemPosition(item.Item.get(), item.SpawnPoint.get());
  }
  if (level->GiveReward && level->RewardLevels.empty()) {
    lr::Log::error("No Rewards have been defined in the inspector !");
  }
}

void ZKR_GameController::SetItemPosition(lr::GameObject* Item, lr::GameObject* Position) {
  if (Item == nullptr || Position == nullptr) return;
  Item->transform().setPositionAndRotation(Position->transform().position(),
                                           Position->transform().rotation());
}

// Keeps the root of currentLevel and destroys the others; a number outside Levels therefore leaves
// no level root at all. Then it seeds the two counters the outcome depends on: the objective count
// in GameManager and the clock, where 2 minutes 30 seconds becomes 150.
void ZKR_GameController::ActivateLevel() {
  for (size_t i = 0; i < Levels.size(); ++i) {
    lr::GameObject* root = Levels[i].LevelObject.get();
    if (root == nullptr) continue;
    if (static_cast<int>(i) + 1 == currentLevel) {
      root->setActive(true);
    } else {
      world().destroy(*root);
    }
  }
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  GameManager::Instance().Objectives = static_cast<int>(level->Objectives.size());
  LevelTime = static_cast<float>(level->Minutes * 60 + level->Seconds);
}

void ZKR_GameController::SpawnPlayer() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  // Without a spawn point the player is still activated, at the default position and with no
  // rotation. The handler gets the zero-based index, so level 1 is passed as 0.
  lr::Vec3 position;
  lr::Quat rotation = lr::Quat::identity();
  if (lr::GameObject* spawn = level->playerSpawnPoint.get()) {
    position = spawn->transform().position();
    rotation = spawn->transform().rotation();
  }
  if (PlayerActivation* handler = world().context().find<PlayerActivation>())
    handler->ActivatePlayer(currentLevel - 1, position, rotation);
}

void ZKR_GameController::LevelSpecificDecisions() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  if (!level->Objectives.empty()) ActivateFinishPoint();
  isTimerEnabled = level->isTimeBased;
  show(Game_Elements.Timer, isTimerEnabled);
  if (!isTimerEnabled) return;
  if (TimerWaitsForInstruction) {
    ShowTime();  // the whole time, standing
  } else {
    StartLevelTimer();
  }
}

// Moves the chain one step: hides the finish point opened last, reveals the next and announces it.
// FinishCount is both the number opened and the index of the next one. With 3 objectives, the
// calls open 0, 1 and 2; the fourth finds FinishCount at 3, hides point 2 and emits the closing
// event with Index -1.
void ZKR_GameController::ActivateFinishPoint() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr || level->Objectives.empty()) return;
  std::vector<Objectives_Info>& objectives = level->Objectives;
  const int n = static_cast<int>(objectives.size());
  if (FinishCount != 0) {
    if (FinishCount >= n) {
      show(objectives[static_cast<size_t>(n - 1)].FinishPoint, false);
      world().context().emit(ObjectiveOpened{});
      return;
    }
    show(objectives[static_cast<size_t>(FinishCount - 1)].FinishPoint, false);
  }
  const Objectives_Info& opened = objectives[static_cast<size_t>(FinishCount)];
  show(opened.FinishPoint, true);
  // Emitted before ShowInstruction(), which raises FinishCount; the other way round, the event
  // would carry the index of the following objective.
  world().context().emit(ObjectiveOpened{FinishCount, opened.FinishPoint.get()});
  ShowInstruction();
}

void ZKR_GameController::ShowInstruction() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr || FinishCount < 0 ||
      FinishCount >= static_cast<int>(level->Objectives.size())) {
    return;
  }
  const int mode = SaveData::Instance ? SaveData::Instance->ModeNo : 0;
  setText(Game_Elements.InstructionText,
          level->Objectives[static_cast<size_t>(FinishCount)].instructionFor(mode));
  // This is the only place that advances the chain, so showing a text also counts its objective as
  // opened. A further call from elsewhere would move ActivateFinishPoint() past an objective.
  ++FinishCount;
}

void ZKR_GameController::update() {
  if (SaveData::Instance)
    setText(Game_Elements.GameplayAmount, std::to_string(SaveData::Instance->Coins));
}

// ---- timer -----------------------------------------------------------------------------------

void ZKR_GameController::StartLevelTimer() {
  // A second repeating call would take two seconds off the clock for each one that passes, hence
  // the TimerStarted guard.
  if (!isTimerEnabled || TimerStarted) return;
  TimerStarted = true;
  invokeRepeating("GameTimer", 0, 1);
}

void ZKR_GameController::ShowTime() {
  const int s = static_cast<int>(LevelTime);
  minutes = s / 60;
  seconds = s % 60;
  time = twoDigits(minutes) + ":" + twoDigits(seconds);
  setText(Game_Elements.Timer_txt, time);
}

void ZKR_GameController::GameTimer() {
  // While paused the ticks keep coming but change nothing, so the clock continues from the same
  // value once TimerPaused is cleared.
  if (TimerPaused) return;
  GameManager& game = GameManager::Instance();
  if (LevelTime >= 0 && !isLoose() && game.Objectives >= 1) LevelTime -= 1;
  ShowTime();

  // LevelTime starts as a whole number and falls by exactly 1, so comparing the float with 0 is
  // exact. Starting from 16, the first tick leaves 15 and turns the text red with the countdown
  // sound on; the sixteenth reaches 0 and reports a loss with reason 0.
  if (LevelTime > 0 && LevelTime <= 15) {
    if (lr::Text* text = Game_Elements.Timer_txt.get()) text->setColor(lr::Color::red());
    show(SFX_Elements.CountDown, true);
    if (game.Objectives <= 0) show(SFX_Elements.CountDown, false);
  } else if (LevelTime == 0 && !isLoose() && game.Objectives >= 1) {
    show(SFX_Elements.CountDown, false);
    game.GameLoose(0);
  }
}

// ---- outcome ---------------------------------------------------------------------------------

void ZKR_GameController::OnLevelCheck(int reasonIndex) {
  GameManager& game = GameManager::Instance();
  Level_Data* level = CurrentLevelData();
  const bool hasObjectives = level != nullptr && !level->Objectives.empty();

  if (game.Objectives >= 1 && !isLoose()) {
    if (hasObjectives) {
      ActivateFinishPoint();
    } else {
      lr::Log::warning("No Objectives have been defined in the inspector !");
    }
    return;
  }

  // Reached with objectives still open after a loss, or with a count below zero. Objectives at 2
  // and a loss plays the failure; -1 without a loss does nothing.
  if (game.Objectives != 0) {
    if (!isLoose()) return;
    DisableAudio();
    if (ReasonBased) SetGameOverReason(reasonIndex);
    if (lr::GameObject* fx = FX_AudioSource.get()) {
      if (auto* source = fx->getComponent<lr::AudioSource>()) {
        source->playOneShot(SFX_Elements.LevelFailedSFX);
      }
    }
    startRoutine(OnLevelStatus());
    return;
  }

  // No objective left: the win branch, whatever the status says (a loss reported after the
  // last completion lands here too, and its routine then shows the failed dialog).
  if (hasObjectives) {
    ActivateFinishPoint();
  } else {
    lr::Log::warning("No Objectives have been defined in the inspector !");
  }
  if (level != nullptr && level->GiveReward) GiveRewards();
  // Only the music loops go silent; the clip below plays on the separate effects source.
  DisableAudio();
  if (lr::GameObject* fx = FX_AudioSource.get()) {
    if (auto* source = fx->getComponent<lr::AudioSource>()) {
      source->playOneShot(SFX_Elements.LevelCompleteSFX);
    }
  }
  startRoutine(OnLevelStatus());
}

lr::Routine ZKR_GameController::OnLevelStatus() {
  // Ends the repeating GameTimer() call, and with it a freeze that PauseGame() may have scheduled,
  // which would otherwise stop game time during the outcome.
  cancelInvoke();
  TimerStarted = true;  // an instruction dismissed after the outcome starts no clock
  GameManager::Instance().PauseTimer();
  show(SFX_Elements.CountDown, false);

  if (isLoose()) {
    co_await lr::wait(GameLooseDelay);
    show(Game_Elements.LevelFailed, true);
    ReportLevelEvent(analytics::LevelEvent::Failed);
  } else {
    // Progress is saved before the delay, so leaving the scene while waiting for the dialog does
    // not lose the win.
    UpdateLevel();
    co_await lr::wait(GameWinDelay);
    show(currentLevel == PlayableLevels ? Game_Elements.FinalComplete : Game_Elements.LevelComplete,
         true);
    ReportLevelEvent(analytics::LevelEvent::Complete);
  }

  co_await lr::waitRealtime(2);
  // Shared by every outcome routine of this scene: one end-of-level interstitial at most.
  if (!AddCalled) {
    AddCalled = true;
    ShowAds();
  }
}

void ZKR_GameController::UpdateLevel() {
  SaveData* save = SaveData::Instance.get();
  if (save == nullptr) return;
  // The coins are added and saved before the mode is checked, so a win in a mode without a counter
  // still earns them. The sum stops at the int limit instead of wrapping.
  save->Coins = lr::saturatingAdd(save->Coins, 500);
  ZKR_SaveLoad::SaveProgress();

  int* counters[] = {&save->Level,      &save->Mode2Level, &save->Mode3Level,
                     &save->Mode4Level, &save->Mode5Level, &save->Mode6Level};
  if (save->ModeNo < 0 || save->ModeNo > 5) return;
  int& counter = *counters[save->ModeNo];
  // Only the newest open level opens the next one; there is no upper bound.
  if (currentLevel == counter) {
    // With the counter at 4, winning level 4 raises it to 5, while replaying level 3 leaves it at
    // 4.
    counter = lr::saturatingAdd(currentLevel, 1);
    ZKR_SaveLoad::SaveProgress();
  }
}

void ZKR_GameController::SetGameOverReason(int reasonIndex) {
  if (!States.empty() && reasonIndex >= 0 && reasonIndex < static_cast<int>(States.size())) {
    const GameOver& state = States[static_cast<size_t>(reasonIndex)];
    show(Game_Elements.ReasonObject, true);
    if (lr::Image* logo = Game_Elements.GameOverLogo.get()) logo->setSprite(state.Icon);
    setText(Game_Elements.GameOverText, state.Reason);
  } else {
    lr::Log::error("Game over reason for index " + std::to_string(reasonIndex) +
                   " does not exist !");
  }
}

void ZKR_GameController::DisableAudio() {
  for (const lr::Ref<lr::GameObject>& music : SFX_Elements.BGMusicLoops) show(music, false);
}

void ZKR_GameController::GiveRewards() {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr) return;
  if (level->RewardLevels.empty()) {
    lr::Log::error("No rewards have been defined in the inspector !");
    return;
  }
  for (size_t i = 0; i < level->RewardLevels.size(); ++i) {
    CalculateRewardAmount(static_cast<int>(i));
  }
}

void ZKR_GameController::CalculateRewardAmount(int index) {
  Level_Data* level = CurrentLevelData();
  if (level == nullptr || index < 0 || index >= static_cast<int>(level->RewardLevels.size())) {
    return;
  }
  const int allowed = level->Minutes * 60 + level->Seconds;
  // A level with no time allowed has none used up either: count it as all of it left rather
  // than dividing by zero.
  TimePerct = allowed > 0 ? LevelTime / static_cast<float>(allowed) * 100.0f : 100.0f;
  // The fraction is dropped before the band test: 45 of 120 seconds left is 37.5 percent and
  // counts as 37, so bands ending at 37 and starting at 38 leave no gap. On a level without a
  // running clock, LevelTime keeps its full value and gives 100.
  const int p = static_cast<int>(TimePerct);

  const Reward_Data& band = level->RewardLevels[static_cast<size_t>(index)];
  if (p < band.MinTime || p > band.MaxTime) return;
  for (size_t j = 0; j < band.RewardInfo.size(); ++j) {
    const Reward_Info& info = band.RewardInfo[j];
    // Each entry overwrites the one before, so after several entries or matching bands, reward
    // holds the last amount.
    reward = info.RewardAmount;
    const std::string* type =
        describeEnum(static_cast<RewardTypes*>(nullptr)).nameOf(static_cast<int>(info.RewardType));
    if (type != nullptr) {
      lr::Log::info("Reward # " + std::to_string(j) + "-> " + std::to_string(info.RewardAmount) +
                    " " + *type);
    }
  }
}

void ZKR_GameController::ShowAds() {
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showInterstitialAd();
}

void ZKR_GameController::TimeDelay() { world().setTimeScale(0); }

void ZKR_GameController::ReportLevelEvent(analytics::LevelEvent kind) const {
  if (const SaveData* save = SaveData::Instance.get())
    analytics::reportLevel(world(), save->ModeNo, kind, currentLevel);
}

// ---- buttons ---------------------------------------------------------------------------------

void ZKR_GameController::PauseGame() {
  // Sound stops at once, but game time only a second later, when TimeDelay() sets the scale to 0.
  ShowAds();
  invoke("TimeDelay", 1);
  lr::AudioListener::setPause(true);
}

void ZKR_GameController::ResumeGame() {
  // The game's rule: a resume within the second after a pause cancels the freeze that pause
  // scheduled, so the game keeps running as the player asked.
  cancelInvoke("TimeDelay");
  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
}

void ZKR_GameController::RetryLevel() {
  show(Game_Elements.LoadingScreen, true);
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull()) {
    // GameManager.CurrentLevel is left as it is, so the reloaded scene sets up the same level.
    scenes->loadScene(scenes->activeSceneIndex());
  } else {
    lr::Log::error("RetryLevel: no scene manager is running");
  }
}

void ZKR_GameController::NextLevel() {
  if (currentLevel == PlayableLevels) return;
  // Raised before loading, because the next scene's SpecifyCurrentLevel() reads it; this
  // controller's own currentLevel stays put. On the last playable level the button does nothing.
  GameManager::Instance().CurrentLevel += 1;
  show(Game_Elements.LoadingScreen, true);
  LoadScene(sceneName(NextScene));
}

void ZKR_GameController::MainMenu() {
  show(Game_Elements.LoadingScreen, true);
  LoadScene(sceneName(PreviousScene));
}

void ZKR_GameController::OnLevelSelection() {
  show(Game_Elements.LoadingScreen, true);
  LoadScene(sceneName(Scenes::LevelSelection));
}

void ZKR_GameController::LoadScene(const std::string& name) {
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull()) {
    scenes->loadScene(name);
  } else {
    lr::Log::error("Loading \"" + name + "\": no scene manager is running");
  }
}
