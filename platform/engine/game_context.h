#pragma once
// A world's game context: the meeting place of code that must not include each other.
//
// Services are found by type. A component publishes itself as a type it implements (an
// interface or its own class) and reads as absent once it is destroyed; the world can also own
// a service outright (created on first use, or provided), which lives as long as the world.
// Signals are typed messages: a component subscribes to a signal type, and the subscription
// ends with the component, so no call reaches a dead subscriber.
//
//   ctx.publish<PlayerActivation>(*this);                   // in a component's awake
//   if (auto* p = ctx.find<PlayerActivation>()) p->ActivatePlayer(...);
//   GameManager& gm = ctx.ensure<GameManager>();            // owned, made on first use
//   ctx.subscribe<ObjectiveDone>(*this, [this](const ObjectiveDone& s) { ... });
//   ctx.emit(ObjectiveDone{3});
//
// Main thread only, like everything that touches objects.

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace lr {

namespace detail {
// One address per type: the key of that type's service slot and signal list.
template <class T>
struct ContextKey {
  static constexpr char tag = 0;
};
using ContextKeyId = const void*;
template <class T>
ContextKeyId contextKey() {
  return &ContextKey<std::remove_cv_t<T>>::tag;
}
}  // namespace detail

class GameContext {
 public:
  GameContext() = default;
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // ---- services ----

  // `component` serves as T until it is destroyed or something else takes T's place.
  template <class T, class C>
  requires std::derived_from<C, T> && std::derived_from<C, Component>
  void publish(C& component) {
    Slot& slot = services_[detail::contextKey<T>()];
    slot = Slot{};
    slot.service = static_cast<T*>(&component);
    slot.publisher = component.handleId();
  }

  // The world owns `service` as T from now on; a previous T (owned or published) is dropped.
  template <class T, class Impl>
  requires std::derived_from<Impl, T> Impl& provide(std::unique_ptr<Impl> service) {
    Impl& ref = *service;
    Slot& slot = services_[detail::contextKey<T>()];
    slot = Slot{};
    slot.service = static_cast<T*>(&ref);
    slot.owned = std::shared_ptr<void>(std::move(service));
    return ref;
  }

  // Removes T: find<T>() reads absent and an owned T is destroyed.
  template <class T>
  void withdraw() {
    services_.erase(detail::contextKey<T>());
  }

  // The live service of type T, or nullptr.
  template <class T>
  T* find() const {
    auto it = services_.find(detail::contextKey<T>());
    if (it == services_.end() || !it->second.live()) return nullptr;
    return static_cast<T*>(it->second.service);
  }

  // The service T, created with T's default constructor and owned by the world if there is
  // no live one yet.
  template <class T>
  requires std::default_initializable<T> T& ensure() {
    if (T* existing = find<T>()) return *existing;
    return provide<T>(std::make_unique<T>());
  }

  // ---- signals ----

  // Calls `handler` for every S emitted while `subscriber` lives (until unsubscribe).
  template <class S, class C>
  requires std::derived_from<C, Component>
  void subscribe(C& subscriber, std::function<void(const S&)> handler) {
    std::vector<Subscription>& list = signals_[detail::contextKey<S>()];
    list.push_back({subscriber.handleId(), std::make_shared<const std::function<void(const void*)>>(
                                               [h = std::move(handler)](const void* s) {
                                                 h(*static_cast<const S*>(s));
                                               })});
  }

  // Ends every subscription of `subscriber` to S.
  template <class S>
  void unsubscribe(const Component& subscriber) {
    auto it = signals_.find(detail::contextKey<S>());
    if (it == signals_.end()) return;
    for (Subscription& s : it->second)
      if (s.subscriber == subscriber.handleId()) s.subscriber = {};
  }

  // Delivers `signal` to the live subscribers of S, in the order they subscribed.
  // Subscriptions made while it is delivered get the next signal, not this one.
  template <class S>
  void emit(const S& signal) {
    deliver(detail::contextKey<S>(), &signal);
  }

 private:
  struct Slot {
    void* service = nullptr;
    HandleId publisher;           // null for a service the world owns
    std::shared_ptr<void> owned;  // keeps an owned service alive
    bool live() const { return owned || HandleTable::lookup(publisher) != nullptr; }
  };
  struct Subscription {
    HandleId subscriber;
    // Shared so a call in progress survives the list growing under it.
    std::shared_ptr<const std::function<void(const void*)>> call;
  };

  void deliver(detail::ContextKeyId key, const void* signal);

  std::unordered_map<detail::ContextKeyId, Slot> services_;
  std::unordered_map<detail::ContextKeyId, std::vector<Subscription>> signals_;
  int delivering_ = 0;  // nesting depth of deliver(); dead subscriptions are dropped at 0
};

}  // namespace lr
