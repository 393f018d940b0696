#pragma once
// Scene loading by name or build index, immediately or in the background.
//
// The manager is a System the application owns (one per World, next to the physics and UI
// systems): it steps background loads once per frame and asks the World to switch scenes at
// the end of the frame. It needs no change to World, and game code reaches it the same way
// it reaches the world:
//   lr::SceneManager::current().loadScene("GamePlay");
//   auto op = lr::SceneManager::current().loadSceneAsync("GamePlay");
//   co_await lr::until(op);   // in a routine of an object that survives the load
//
// Where scenes come from is a SceneSource (platform/scene reads assets/scenes/build_list.json).
// A load first prepares the scene (reads and parses its file); only a prepared scene replaces
// the running one, so a broken file leaves the running scene as it is. The switch itself
// (World::switchScene) destroys everything not marked to survive, with its timed calls and
// routines, builds the new scene and awakens it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace lr {

// A scene on its way in: prepared in steps ahead of the switch, built at the switch.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  // Does the next stage of preparation; true once nothing is left (done or failed).
  virtual bool step() = 0;
  // Share of the preparation done, 0..1.
  virtual float progress() const = 0;
  // Empty while fine; the reason once preparation failed.
  virtual const std::string& error() const = 0;
  // Builds the objects into the new, empty `scene` without callbacks (the World awakens it).
  virtual void build(Scene& scene, World& world) = 0;
};

// The build list: each scene's name and build index, and how to prepare it.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int sceneCount() const = 0;
  // "" for an index out of range.
  virtual std::string sceneName(int buildIndex) const = 0;
  // -1 for a name not in the list.
  virtual int sceneIndex(std::string_view name) const = 0;
  virtual std::unique_ptr<PreparedScene> prepare(int buildIndex) = 0;
};

// A background load: progress goes 0 -> 0.9 while the scene is prepared, stays at 0.9 for a
// frame, then the scene switches at the end of a frame and the operation completes (1).
// A failed or superseded load also completes, with failed() true; the running scene stays.
class SceneLoadOperation : public AsyncOperation {
 public:
  explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}
  const std::string& sceneName() const { return sceneName_; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  void fail(std::string error) {
    failed_ = true;
    error_ = std::move(error);
    complete();
  }

 private:
  std::string sceneName_;
  bool failed_ = false;
  std::string error_;
};

class SceneManager : public System {
 public:
  // Registers itself with `world` and removes itself when destroyed; `world` and `source`
  // must outlive it.
  SceneManager(World& world, SceneSource& source);
  ~SceneManager() override;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The scene manager of the current world (World::current()); aborts with an error line if
  // there is none. Game code in one world never reaches another world's scenes.
  static SceneManager& current();
  static SceneManager* currentOrNull();

  // Prepares the scene now and switches to it at the end of this frame. False, with an error
  // line, for an unknown name or index or a scene that cannot be prepared (the running scene
  // stays). Replaces a pending background load.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Prepares over the next frames, then switches (see SceneLoadOperation). An unknown scene
  // gives an operation that has already failed.
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);

  const std::string& activeSceneName() const { return world_.activeScene().name(); }
  int activeSceneIndex() const { return world_.activeScene().buildIndex(); }
  int sceneCount() const { return source_.sceneCount(); }
  SceneSource& source() { return source_; }

  void endOfFrame() override;

 private:
  void requestSwitch(int index, std::shared_ptr<PreparedScene> prepared,
                     std::shared_ptr<SceneLoadOperation> op);
  void supersede();
  int indexOrError(std::string_view name) const;

  World& world_;
  SceneSource& source_;
  struct Background {
    int index = -1;
    std::shared_ptr<PreparedScene> prepared;
    std::shared_ptr<SceneLoadOperation> op;
    bool ready = false;  // prepared; the switch is requested on the next frame
  };
  std::unique_ptr<Background> background_;
  std::shared_ptr<SceneLoadOperation> switching_;  // requested, not yet built
};

}  // namespace lr
