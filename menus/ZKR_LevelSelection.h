#pragma once
// The mode and level selection screen. The player picks one of six story modes (mode 1 always
// open; the others open by finishing the previous mode's fifteenth level or by paying coins),
// then a level of that mode from a grid of numbered buttons; the chosen level loads the
// gameplay scene behind a loading overlay whose bar follows the background load. The screen
// keeps no state of its own between visits: it reads and writes SaveData and GameManager.

#include <memory>
#include <string>
#include <vector>

#include "core/RewardTargets.h"
#include "core/Scenes.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world_instance.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class ZKR_LevelSelection : public lr::Component, public LevelSelectionVideoBonus {
  LR_COMPONENT(ZKR_LevelSelection)

  // The screen while it exists in the current world; the ads manager pays the video bonus
  // through it. It reads absent once the screen is unloaded, so users test alive() first.
  static lr::WorldInstance<ZKR_LevelSelection> instance;

  // A mode opens by play once the previous mode's counter is above this (a fixed number, not
  // PlayableLevels: completing level 15 moves a counter to 16).
  static constexpr int kOpenByPlayThreshold = 15;
  static constexpr int kVideoBonus = 250;

  Scenes PreviousScene = Scenes::MainMenu;
  Scenes NextScene = Scenes::GamePlay;
  bool Locked = false;
  int PlayableLevels = 15;
  // Coins that open modes 2 to 6, in that order (scene data).
  std::vector<int> ModePrices;
  lr::Ref<lr::GameObject> LoadingScreen;
  lr::Ref<lr::GameObject> LevelsPanel;
  lr::Ref<lr::Image> FillBar;
  lr::Ref<lr::AudioSource> ButtonClick;
  bool LoadingSequence = false;
  lr::Ref<lr::GameObject> LevelsON;
  // Modes 2..6; the first child of each button's object is its lock overlay.
  lr::Ref<lr::Button> Mode2;
  lr::Ref<lr::Button> Mode3;
  lr::Ref<lr::Button> Mode4;
  lr::Ref<lr::Button> Mode5;
  lr::Ref<lr::Button> Mode6;
  lr::Ref<lr::Text> Amount;
  lr::Ref<lr::GameObject> NoEnoughCoins;
  lr::Ref<lr::GameObject> CongratulationPanel;
  // Collected and sorted at start; position i plays level i + 1.
  std::vector<lr::Ref<lr::Button>> LevelButtons;
  // The running load of NextScene once a level is chosen; polled every frame for the bar.
  std::shared_ptr<lr::SceneLoadOperation> async;
  lr::Ref<lr::Image> LoadingBG;
  // One story picture per mode (sprite specs), indexed by mode number 0..5.
  std::vector<std::string> Storyimages;

  static void describe(lr::TypeBuilder<ZKR_LevelSelection>& t);

  void awake() override;
  void start() override;
  void update() override;

  void CacheButtons();
  void SelectMode(int x);
  void LevelsInit();
  void PlayLevel(int level);
  lr::Routine LevelStart();
  void BackBtn();
  void PurchaseFirstMode();
  void PurchaseSecondMode();
  void PurchaseThirdMode();
  void PurchaseFourthMode();
  void PurchaseFifthMode();
  void showVideo();
  void addReward() override;

  // Mode button of mode number 1..5 (Mode2..Mode6); nullptr otherwise.
  lr::Button* modeButton(int modeNo) const;
  // Level counter of mode number 0..5; 0 (nothing open) for any other number.
  static int levelCounter(int modeNo);

 private:
  // Opens mode number 1..5 on screen: interactable button, overlay hidden.
  void openModeButton(int modeNo);
  void purchaseMode(int modeNo);
  void showBalance();
};
