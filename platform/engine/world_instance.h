#pragma once
// Class-level fields backed by the current world's game context, for the few types the game
// reaches through one static name (a screen's `instance`, the live progress record). They hold
// nothing themselves: a fresh world is a fresh game, and two worlds never share one.
//
//   class GameplayHandler : public lr::Component {
//     static lr::WorldInstance<GameplayHandler> Instance;
//     void awake() override { Instance = this; }
//   };
//   if (GameplayHandler* h = GameplayHandler::Instance.get()) h->ActivatePlayer(...);

#include <memory>

#include "platform/engine/world.h"

namespace lr {

// A component published as T in its world; reads as absent once that component is destroyed,
// or in a world where none was published.
template <class T>
class WorldInstance {
 public:
  // The live T of the current world, or nullptr (also when no world is running).
  T* get() const {
    World* world = World::currentOrNull();
    return world ? world->context().template find<T>() : nullptr;
  }
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Publishes `component` in its own world; nullptr withdraws T from the current world.
  WorldInstance& operator=(T* component) {
    if (component) {
      component->world().context().template publish<T>(*component);
    } else if (World* world = World::currentOrNull()) {
      world->context().template withdraw<T>();
    }
    return *this;
  }
};

// A record the current world owns, replaced as a whole and possibly empty: the shape of a
// static std::unique_ptr<T>, one per world.
template <class T>
class WorldOwned {
 public:
  // The current world's T, or nullptr (also when no world is running).
  T* get() const {
    World* world = World::currentOrNull();
    return world ? world->context().template find<T>() : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Replaces the current world's T (an empty pointer removes it). Needs a running world.
  WorldOwned& operator=(std::unique_ptr<T> value) {
    GameContext& context = World::current().context();
    if (value) {
      context.template provide<T>(std::move(value));
    } else {
      context.template withdraw<T>();
    }
    return *this;
  }
  void reset() {
    if (World* world = World::currentOrNull()) world->context().template withdraw<T>();
  }
};

}  // namespace lr
