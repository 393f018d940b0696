#include "core/Starter.h"

#include "core/StartupHooks.h"
#include "platform/kits/loading_screen.h"

void Starter::start() { invoke("waitForScene", 15); }

void Starter::waitForScene() {
  StartupHooks::ShowBannerAd();
  lr::SceneLoadingScreen::get(world()).LoadScene(sceneName);
}
