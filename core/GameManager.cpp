/*
 * Keeps one game state per world and passes in-level results on to the level controller.
 * TaskComplete and GameLoose change the state first and then call OnLevelCheck, so the controller
 * decides from the new values. The controller is looked up by tag on each call and its pointer is
 * not kept.
 */
#include "core/GameManager.h"

#include <memory>
#include <string>

#include "core/LevelController.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

GameManager& GameManager::Instance() {
  // The world's context owns it and outlives every object of the world, so late callbacks
  // (a destroy at teardown) still find it.
  lr::GameContext& context = lr::World::current().context();
  if (GameManager* existing = context.find<GameManager>()) return *existing;
  // The constructor is private, so std::make_unique cannot reach it and `new` is used here.
  return context.provide<GameManager>(std::unique_ptr<GameManager>(new GameManager()));
}

LevelController* GameManager::FindLevelController() {
  lr::World* world = lr::World::currentOrNull();
  if (world == nullptr) return nullptr;
  lr::GameObject* holder = world->findWithTag(kControllerTag);
  if (holder == nullptr) return nullptr;
  return holder->getComponent<LevelController>();
}

LevelController* GameManager::RequireController(const char* operation) {
  LevelController* controller = FindLevelController();
  if (controller == nullptr) {
    lr::Log::error(std::string("GameManager.") + operation +
                   ": no level controller on an object tagged \"" + kControllerTag + "\"; ignored");
  }
  return controller;
}

void GameManager::TaskComplete() {
  if (GameStatus == kWin) return;
  // The win takes one call more than the open count: with Objectives at 2, the calls give 1, then
  // 0, and the third sets "Win".
  if (Objectives > 0) {
    --Objectives;
  } else {
    GameStatus = kWin;
  }
  if (LevelController* controller = RequireController("TaskComplete")) controller->OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
  if (GameStatus == kLoose) {
    lr::Log::warning("Game loose being called multiple times !");
    return;
  }
  // Set before the controller runs, so a further GameLoose from inside OnLevelCheck stops at the
  // check above.
  GameStatus = kLoose;
  if (LevelController* controller = RequireController("GameLoose")) {
    controller->OnLevelCheck(reasonIndex);
  }
}

void GameManager::PauseTimer() {
  if (LevelController* controller = RequireController("PauseTimer")) {
    controller->TimerPaused = true;
  }
}

void GameManager::ResumeTimer() {
  if (LevelController* controller = RequireController("ResumeTimer")) {
    controller->TimerPaused = false;
  }
}
