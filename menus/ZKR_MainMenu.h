#pragma once
// The main menu, the game's front door: the coin balance, Play, the store pages for rating and
// for the maker's other games, coins for a rewarded video, a progress reset, and a quit
// confirmation that the Back key (Escape on the desktop) opens. It keeps the banner up while
// shown and keeps no state of its own: what it shows comes from SaveData.

#include <string>

#include "core/RewardTargets.h"
#include "core/Scenes.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/world_instance.h"
#include "platform/ui/graphics.h"

class ZKR_MainMenu : public lr::Component, public MainMenuVideoBonus {
  LR_COMPONENT(ZKR_MainMenu)

  // The menu while it exists in the current world; the ads manager pays the video bonus
  // through it. It reads absent once the menu is unloaded, so users test alive() first.
  static lr::WorldInstance<ZKR_MainMenu> instance;

  static constexpr int kVideoBonus = 250;
  static constexpr const char* kPlayInterstitialKey = "QDX418_play_interstitial";

  Scenes NextScene = Scenes::PlayerSelection;
  lr::Ref<lr::GameObject> HelpScreen;
  lr::Ref<lr::GameObject> ExitDialogue;
  lr::Ref<lr::Text> Amount;
  // The maker's account in the store, for its developer page (scene data).
  std::string DeveloperId;

  static void describe(lr::TypeBuilder<ZKR_MainMenu>& t);

  void awake() override;
  void start() override;
  void update() override;

  void PlayBtn();
  void showVideo();
  void addReward() override;
  void ShowRateUs();
  void MoreFunBtn();
  void Exit();
  void ResetSaveData();

 private:
  void showBalance();
};
