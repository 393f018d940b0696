#pragma once
// The splash scene: sets the run-time settings, loads progress once per process and opens
// NextScene after WaitTime seconds of game time.

#include "core/Scenes.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class ZKR_SplashScreen : public lr::Component {
  LR_COMPONENT(ZKR_SplashScreen)

  Scenes NextScene = Scenes::MainMenu;
  float WaitTime = 3;

  void start() override;
  // Puts a new record in place and loads the save file into it; marks progress as loaded.
  void InitializeGame();
  lr::Routine StartGame();

  static void describe(lr::TypeBuilder<ZKR_SplashScreen>& t) {
    t.field("NextScene", &ZKR_SplashScreen::NextScene);
    t.field("WaitTime", &ZKR_SplashScreen::WaitTime);
    t.method("InitializeGame", &ZKR_SplashScreen::InitializeGame);
    t.method("StartGame", &ZKR_SplashScreen::StartGame);
  }
};
