#pragma once
// Generational handles: the only way to keep a reference to an object or component across
// frames. A handle to something destroyed (or unloaded with its scene) reads as dead.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace lr {

class GameObject;
class Component;

struct HandleId {
  uint32_t index = 0;  // 0 is never a live slot
  uint32_t generation = 0;
  friend constexpr bool operator==(HandleId, HandleId) = default;
  constexpr bool isNull() const { return index == 0; }
};

// Process-wide slot table. Main thread only, like everything that touches objects.
class HandleTable {
 public:
  static HandleId acquire(void* target);
  static void release(HandleId id);
  static void* lookup(HandleId id) {
    auto& s = slots();
    if (id.index == 0 || id.index >= s.size()) return nullptr;
    const Slot& slot = s[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
  }

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
};

template <class T>
class Ref {
  static constexpr bool kIsObject = std::is_same_v<std::remove_const_t<T>, GameObject>;

 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) id_ = target->handleId();
  }
  Ref(T& target) : id_(target.handleId()) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

  // True while the target exists (not destroyed, not unloaded with its scene).
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }

  T* get() const {
    void* p = HandleTable::lookup(id_);
    if (!p) return nullptr;
    if constexpr (kIsObject) {
      return static_cast<T*>(p);
    } else {
      return static_cast<T*>(static_cast<Component*>(p));
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // Narrow a component handle to a derived type; dead if the target is not a U.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  HandleId id() const { return id_; }
  void reset() { id_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  HandleId id_;
};

}  // namespace lr
