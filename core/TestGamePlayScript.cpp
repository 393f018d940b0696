/*
 * Asks this world's loading screen to load one fixed scene.
 */
#include "core/TestGamePlayScript.h"

#include "platform/kits/loading_screen.h"

void TestGamePlayScript::LoadSampleScene() {
  lr::SceneLoadingScreen::get(world()).LoadScene("SampleScene");
}
