/*
 * Holds the process-wide callbacks and the wrappers that call them. They start empty, and calling
 * an empty std::function throws, so each wrapper tests its entry first; call the wrappers, not the
 * entries.
 */
#include "core/GameHooks.h"

GameHooks::ActivatePlayerFn GameHooks::activatePlayer;
GameHooks::ShowAdFn GameHooks::showInterstitialAd;
GameHooks::ShowAdFn GameHooks::showBannerAd;
GameHooks::EventFn GameHooks::event;

void GameHooks::ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation) {
  if (activatePlayer) activatePlayer(LevelNo, position, rotation);
}

void GameHooks::ShowInterstitialAd() {
  if (showInterstitialAd) showInterstitialAd();
}

void GameHooks::ShowBannerAd() {
  if (showBannerAd) showBannerAd();
}

void GameHooks::Event(const std::string& SceneName, const std::string& Identifier,
                      const std::string& value) {
  if (event) event(SceneName, Identifier, value);
}
