#pragma once
// The running game: objects and scenes, time, timed calls, routines and the frame loop.
//
// One frame, in this order:
//   1. pending starts; fixed steps (0..n of fixedDeltaTime from scaled time): fixedUpdate,
//      then each system's fixed step (physics steps and delivers its buffered events);
//   2. input (systems);
//   3. pending starts, update;
//   4. due timed calls, then routines whose wait is over;
//   5. lateUpdate;
//   6. GUI pass (onGUI), then systems' end-of-frame work (UI layout, audio, rendering hooks);
//   7. deferred destroys, then a pending scene switch.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/time.h"

namespace lr {

class Application;

// A per-frame service plugged into the loop (physics, input, audio, UI, rendering).
class System {
 public:
  virtual ~System() = default;
  virtual void fixedStep(float /*dt*/) {}
  virtual void input() {}
  virtual void endOfFrame() {}
  // Called as an object's scene is about to be unloaded, before its objects are destroyed.
  virtual void sceneUnloading(Scene& /*scene*/) {}
};

class World {
 public:
  explicit World(Application* app = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that plain (non-component) game code talks to: the world whose frame is
  // running (or that is being torn down), else the one a CurrentWorldScope entered, else the
  // most recently constructed world that is still alive.
  static World& current();
  static World* currentOrNull();

  Application* app() const { return app_; }

  // Services and signals of the game running in this world (see game_context.h). It lives
  // until every object of the world is gone, so destroy callbacks can still reach it.
  GameContext& context() { return context_; }
  const GameContext& context() const { return context_; }

  // ---- objects ----
  // Creates an active object under `parent` (or at the active scene's root). Its components'
  // awake/onEnable run as they are added.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds a tree without callbacks; awaken(root) then runs awake/onEnable, children first.
  GameObject& createObjectForBuild(std::string name, GameObject* parent, Scene* scene = nullptr);
  void awaken(GameObject& root);
  // Deferred to the end of the frame; the handle reads dead at once. Twice: no effect.
  void destroy(GameObject& object);
  void destroy(Component& component);
  // Moves a root object (and its subtree) into the set that survives scene loads.
  void dontDestroyOnLoad(GameObject& object);

  // By name ("Player") or path ("Canvas/Panel/Button"); active objects only.
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Scene* s : scenes())
      for (GameObject* r : s->roots())
        if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : scenes())
      for (GameObject* r : s->roots()) {
        auto part = r->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
      }
    return out;
  }

  // ---- scenes ----
  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }
  Scene& persistentScene() { return persistent_; }
  // The active scene then the persistent set.
  std::vector<Scene*> scenes() const;
  // At the end of this frame: unload the active scene (everything not marked to survive is
  // destroyed, with its timed calls and routines), make a new empty scene called `name` and
  // let `build` fill it, then awaken it. A later request in the same frame replaces an
  // earlier one.
  void switchScene(std::string name, int buildIndex, std::function<void(Scene&)> build);
  bool sceneSwitchPending() const { return static_cast<bool>(pendingSwitch_); }

  // ---- time ----
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  float timeScale() const { return time_.timeScale; }

  // ---- frame ----
  // One frame of `realDelta` seconds.
  void tick(double realDelta);
  // Frames from a clock until `seconds` of game time have passed (or a cap on frames).
  void runFor(Clock& clock, double gameSeconds, int64_t maxFrames = 10'000'000);
  void addSystem(System* system);
  void removeSystem(System* system);
  // The last added system of type T, or nullptr.
  template <class T>
  T* findSystem() const {
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it)
      if (T* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
  }
  // Runs `fn` once at the end of the current frame, after deferred destroys.
  void atEndOfFrame(std::function<void()> fn);

  Scheduler& scheduler() { return scheduler_; }
  Routines& routines() { return routines_; }

  // ---- internals used by objects and components ----
  void componentAdded(Component& c);
  void activeStateChanged(GameObject& root);

 private:
  friend class GameObject;
  friend class Component;
  void runPendingStarts();
  template <class Fn>
  void forEach(std::vector<Component*>& list, Fn fn);
  void deliverEnable(Component& c);
  void deliverDisable(Component& c);
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void flushDestroys();
  void unloadScene(Scene& scene);
  void compactLists();
  // Moves ownership of `o` and its subtree to `scene`.
  void placeInScene(GameObject& o, Scene& scene);
  // Makes `scene` the owner of `owned` (which belongs to no scene now); returns the object.
  static GameObject* joinScene(std::unique_ptr<GameObject> owned, Scene& scene);

  Application* app_;
  GameContext context_;  // declared first among the parts: destroyed last
  Time time_;
  double fixedAccumulator_ = 0;
  Scheduler scheduler_;
  Routines routines_{*this};
  std::unique_ptr<Scene> activeOwned_;
  Scene* active_;
  Scene persistent_{"DontDestroyOnLoad", -1};
  std::vector<System*> systems_;
  std::vector<Component*> updateList_, fixedList_, lateList_, guiList_, startList_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> destroyComponentQueue_;
  std::vector<std::function<void()>> endOfFrame_;
  struct PendingSwitch {
    std::string name;
    int buildIndex;
    std::function<void(Scene&)> build;
  };
  std::unique_ptr<PendingSwitch> pendingSwitch_;
  bool listsDirty_ = false;
};

// Makes `world` the current world for as long as the scope lives (scopes nest).
class CurrentWorldScope {
 public:
  explicit CurrentWorldScope(World& world);
  ~CurrentWorldScope();
  CurrentWorldScope(const CurrentWorldScope&) = delete;
  CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

 private:
  World* world_;
};

}  // namespace lr
