#include "core/Starter.h"

#include "core/GameHooks.h"
#include "platform/kits/loading_screen.h"

void Starter::start() { invoke("waitForScene", 15); }

void Starter::waitForScene() {
  GameHooks::ShowBannerAd();
  lr::SceneLoadingScreen::get(world()).LoadScene(sceneName);
}
