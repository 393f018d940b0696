/*
 * Loads scenes in two phases: the new scene is prepared first, and the World is asked to switch
 * only if that succeeded. loadScene() runs every preparation step within the call, while
 * loadSceneAsync() leaves the work in background_ for endOfFrame() to advance one step per frame.
 * Both paths end in requestSwitch(), whose callback builds the scene. background_ and switching_
 * hold the operations still pending, which supersede() fails when a newer load takes over.
 */
#include "platform/engine/scene_manager.h"

#include <cstdlib>

#include "platform/engine/log.h"

namespace lr {

SceneManager::SceneManager(World& world, SceneSource& source) : world_(world), source_(source) {
  world_.addSystem(this);
}

SceneManager::~SceneManager() { world_.removeSystem(this); }

SceneManager& SceneManager::current() {
  SceneManager* manager = currentOrNull();
  if (!manager) {
    Log::error("No scene manager is running");
    std::abort();
  }
  return *manager;
}

SceneManager* SceneManager::currentOrNull() {
  World* world = World::currentOrNull();
  return world ? world->findSystem<SceneManager>() : nullptr;
}

int SceneManager::indexOrError(std::string_view name) const {
  const int index = source_.sceneIndex(name);
  if (index < 0) Log::error("Scene \"" + std::string(name) + "\" is not in the build list");
  return index;
}

// Failing an operation also marks it done, so a routine waiting on it continues and can check
// failed().
void SceneManager::supersede() {
  if (background_) {
    background_->op->fail("replaced by a later scene load");
    background_.reset();
  }
  if (switching_) {
    switching_->fail("replaced by a later scene load");
    switching_.reset();
  }
}

void SceneManager::requestSwitch(int index, std::shared_ptr<PreparedScene> prepared,
                                 std::shared_ptr<SceneLoadOperation> op) {
  switching_ = op;
  World& world = world_;
  // The callback shares ownership of the prepared scene and the operation, keeping both alive
  // after the caller has let go of them. The operation is null when the request comes from
  // loadScene().
  world_.switchScene(source_.sceneName(index), index, [this, &world, prepared, op](Scene& scene) {
    prepared->build(scene, world);
    if (op) op->complete();
    if (switching_ == op) switching_.reset();
  });
}

bool SceneManager::loadScene(std::string_view name) {
  const int index = indexOrError(name);
  return index >= 0 && loadScene(index);
}

bool SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= source_.sceneCount()) {
    Log::error("Scene build index " + std::to_string(buildIndex) + " is out of range (0.." +
               std::to_string(source_.sceneCount() - 1) + ")");
    return false;
  }
  std::shared_ptr<PreparedScene> prepared = source_.prepare(buildIndex);
  while (!prepared->step()) {
  }
  if (!prepared->error().empty()) {
    Log::error("Scene \"" + source_.sceneName(buildIndex) + "\" not loaded: " + prepared->error());
    return false;
  }
  // Comes after the error check, so a scene that cannot be prepared leaves a pending background
  // load in place.
  supersede();
  requestSwitch(buildIndex, std::move(prepared), nullptr);
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
  const int index = indexOrError(name);
  if (index < 0) {
    auto op = std::make_shared<SceneLoadOperation>(std::string(name));
    op->fail("not in the build list");
    return op;
  }
  return loadSceneAsync(index);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex) {
  // Can precede the range check because sceneName() gives "" for a bad index, and the caller gets
  // an operation either way.
  auto op = std::make_shared<SceneLoadOperation>(source_.sceneName(buildIndex));
  if (buildIndex < 0 || buildIndex >= source_.sceneCount()) {
    Log::error("Scene build index " + std::to_string(buildIndex) + " is out of range");
    op->fail("build index out of range");
    return op;
  }
  // Happens before any preparation, unlike in loadScene(): if this load fails later, the one it
  // replaced does not come back.
  supersede();
  background_ = std::make_unique<Background>();
  background_->index = buildIndex;
  background_->prepared = source_.prepare(buildIndex);
  background_->op = op;
  return op;
}

void SceneManager::endOfFrame() {
  if (!background_) return;
  Background& bg = *background_;
  if (bg.ready) {
    auto done = std::move(background_);
    requestSwitch(done->index, std::move(done->prepared), std::move(done->op));
    return;
  }
  // One stage per frame, so the game keeps drawing (and a loading bar moves) meanwhile.
  const bool finished = bg.prepared->step();
  // Preparation fills the first 0.9 of the bar, so a half-prepared scene shows 0.45; complete()
  // sets the rest after the build.
  bg.op->setProgress(0.9f * bg.prepared->progress());
  if (!finished) return;
  if (!bg.prepared->error().empty()) {
    Log::error("Scene \"" + source_.sceneName(bg.index) + "\" not loaded: " + bg.prepared->error());
    bg.op->fail(bg.prepared->error());
    background_.reset();
    return;
  }
  bg.op->setProgress(0.9f);
  bg.ready = true;
}

}  // namespace lr
