/*
 * Covers a background scene load with a progress overlay. get() finds or creates the one loader on
 * a persistent object, and awake() builds its overlay hidden. LoadScene() starts the operation and
 * shows the overlay; update() then polls the operation each frame until it is done and hides the
 * overlay again. A non-null op_ is what marks a load as running.
 */
#include "platform/kits/loading_screen.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace lr {

namespace {
constexpr const char* kObjectName = "SceneLoadingScreen";
// Above every scene canvas.
constexpr int kSortOrder = 32000;
}  // namespace

SceneLoadingScreen& SceneLoadingScreen::get(World& world) {
  // Looks by component on the root objects themselves, so a loader placed on a child would not be
  // found and a second one would be made.
  for (GameObject* root : world.persistentScene().roots())
    if (auto* screen = root->getComponent<SceneLoadingScreen>()) return *screen;
  GameObject& holder = world.createObject(kObjectName);
  // Moves the holder to where the search above looks, so the next get() returns this loader.
  world.dontDestroyOnLoad(holder);
  return holder.addComponent<SceneLoadingScreen>();
}

SceneLoadingScreen& SceneLoadingScreen::get() { return get(World::current()); }

void SceneLoadingScreen::awake() { buildOverlay(); }

void SceneLoadingScreen::buildOverlay() {
  World& w = world();
  GameObject& canvasObject = w.createObject("LoadingCanvas", &gameObject());
  canvasObject.addComponent<Canvas>().SortOrder = kSortOrder;

  GameObject& background = w.createObject("Background", &canvasObject);
  background.addComponent<RectTransform>().stretchToParent();
  background.addComponent<Image>().setColor(Color::black());

  // The bar: a dark track along the bottom third, filled from the left.
  GameObject& track = w.createObject("ProgressTrack", &canvasObject);
  auto& trackRect = track.addComponent<RectTransform>();
  // The x anchors span 80% of the width; the y anchors are equal, so the height comes from
  // SizeDelta.
  trackRect.AnchorMin = {0.1f, 0.2f};
  trackRect.AnchorMax = {0.9f, 0.2f};
  trackRect.SizeDelta = {0, 24};
  track.addComponent<Image>().setColor({0.25f, 0.25f, 0.25f, 1});

  GameObject& fill = w.createObject("ProgressBar", &track);
  fill.addComponent<RectTransform>().stretchToParent();
  Image& bar = fill.addComponent<Image>();
  bar.Type = ImageType::Filled;
  bar.Fill = FillMethod::Horizontal;
  bar.setFillAmount(0);

  GameObject& label = w.createObject("Label", &canvasObject);
  auto& labelRect = label.addComponent<RectTransform>();
  labelRect.AnchorMin = labelRect.AnchorMax = {0.5f, 0.3f};
  labelRect.SizeDelta = {400, 40};
  Text& text = label.addComponent<Text>();
  text.setText("Loading...");
  text.setColor(Color::white());

  overlay_ = Ref<GameObject>(canvasObject);
  bar_ = Ref<Image>(bar);
  // Hidden last, once everything is built; LoadScene() turns it on.
  canvasObject.setActive(false);
}

Image* SceneLoadingScreen::progressBar() const { return bar_.get(); }

void SceneLoadingScreen::show(bool visible) {
  if (GameObject* o = overlay_.get()) o->setActive(visible);
}

bool SceneLoadingScreen::LoadScene(std::string sceneName) {
  SceneManager* manager = SceneManager::currentOrNull();
  if (manager == nullptr) {
    Log::error("SceneLoadingScreen: no scene manager; cannot load \"" + sceneName + "\"");
    return false;
  }
  auto op = manager->loadSceneAsync(sceneName);
  // An immediate failure returns before any member changes, so an earlier load still being polled
  // keeps its state.
  if (op->isDone() && op->failed()) {
    Log::error("SceneLoadingScreen: cannot load \"" + sceneName + "\": " + op->error());
    return false;
  }
  Scene = std::move(sceneName);
  op_ = std::move(op);
  Progress = op_->progress();
  // Set before showing: update() resets Progress at the end of a load but not the bar, which would
  // otherwise appear with the previous fill.
  if (Image* bar = bar_.get()) bar->setFillAmount(Progress);
  show(true);
  return true;
}

void SceneLoadingScreen::update() {
  if (!op_) return;
  Progress = op_->progress();
  if (Image* bar = bar_.get()) bar->setFillAmount(Progress);
  if (!op_->isDone()) return;
  if (op_->failed())
    Log::error("SceneLoadingScreen: loading \"" + Scene + "\" failed: " + op_->error());
  // Must come after the error is read. Clearing op_ makes loading() false and lets the next
  // update() return at once.
  op_.reset();
  Progress = 0;
  show(false);
}

}  // namespace lr
