/*
 * Delays the scene load through a call by registered name; without an AdsManager in the world the
 * scene still loads.
 */
#include "core/Starter.h"

#include "core/AdsManager.h"
#include "platform/engine/world.h"
#include "platform/kits/loading_screen.h"

void Starter::start() { invoke("waitForScene", 15); }

void Starter::waitForScene() {
  if (AdsManager* ads = world().context().find<AdsManager>()) ads->showBannerAd();
  lr::SceneLoadingScreen::get(world()).LoadScene(sceneName);
}
