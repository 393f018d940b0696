/*
 * Defines the level controller's callbacks, shared by the whole process and empty until something
 * is assigned. The wrappers test before calling, as an empty std::function would throw; a skipped
 * call leaves no log line.
 */
#include "core/LevelHooks.h"

LevelHooks::ActivatePlayerFn LevelHooks::activatePlayer;
LevelHooks::ShowInterstitialFn LevelHooks::showInterstitialAd;
LevelHooks::EventFn LevelHooks::event;

void LevelHooks::ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) {
  if (activatePlayer) activatePlayer(LevelNo, position, rotation);
}

void LevelHooks::ShowInterstitialAd() {
  if (showInterstitialAd) showInterstitialAd();
}

void LevelHooks::Event(const std::string& SceneName, const std::string& Identifier,
                       const std::string& value) {
  if (event) event(SceneName, Identifier, value);
}
