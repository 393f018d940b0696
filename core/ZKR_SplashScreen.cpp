/*
 * Prepares the run-time settings, makes sure progress is loaded, then starts a routine that waits
 * and opens the next scene.
 */
#include "core/ZKR_SplashScreen.h"

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"

void ZKR_SplashScreen::start() {
  if (lr::Application* app = lr::Application::current()) {
    app->setTargetFrameRate(60);
    app->setScreenSleepNever(true);
  }
  // StartGame waits in game time, so a scale of 0 left from earlier would keep the wait from
  // ending.
  world().setTimeScale(1);
  lr::AudioListener::setPause(false);
  // Loading again on a later visit would replace the live record with the file's content.
  if (!GameManager::Instance().Initialized) InitializeGame();
  startRoutine(StartGame());
}

void ZKR_SplashScreen::InitializeGame() {
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  GameManager::Instance().Initialized = true;
}

lr::Routine ZKR_SplashScreen::StartGame() {
  co_await lr::wait(WaitTime);
  const std::string next = sceneName(NextScene);
  if (lr::SceneManager* scenes = lr::SceneManager::currentOrNull()) {
    scenes->loadScene(next);
  } else {
    lr::Log::error("ZKR_SplashScreen: no scene manager; cannot open \"" + next + "\"");
  }
}
