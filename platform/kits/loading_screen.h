#pragma once
// The scene-loading screen: a full-screen overlay with a progress bar that covers a scene load
// done in the background. One loader per world, on an object that survives scene loads; it
// shows its overlay while a load runs and hides it once the new scene is in (or the load
// failed, which leaves the running scene as it was).
//
//   lr::SceneLoadingScreen::get().LoadScene("GamePlay");

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lr {

class Image;
class SceneLoadOperation;
class World;

class SceneLoadingScreen : public Component {
  LR_COMPONENT(SceneLoadingScreen)

  // The world's loader, created (with its overlay, hidden) on first use.
  static SceneLoadingScreen& get(World& world);
  static SceneLoadingScreen& get();  // in World::current()

  // Shows the overlay and loads the scene in the background through the scene manager. A load
  // asked for while one runs replaces it. False, with an error line, when there is no scene
  // manager or the scene is unknown (the overlay stays hidden then).
  bool LoadScene(std::string sceneName);

  bool loading() const { return static_cast<bool>(op_); }
  // Of the running load, 0..1; 0 when idle.
  float progress() const { return Progress; }
  GameObject* overlay() const { return overlay_.get(); }
  Image* progressBar() const;

  void awake() override;
  void update() override;

  static void describe(TypeBuilder<SceneLoadingScreen>& t) {
    t.state("Scene", &SceneLoadingScreen::Scene);
    t.state("Progress", &SceneLoadingScreen::Progress);
  }

 private:
  void buildOverlay();
  void show(bool visible);

  std::string Scene;
  float Progress = 0;
  std::shared_ptr<SceneLoadOperation> op_;
  Ref<GameObject> overlay_;
  Ref<Image> bar_;
};

}  // namespace lr
