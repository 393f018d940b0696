/*
 * Suspends coroutines on waits and resumes them from the world's frame loop. A wait stores its
 * state in the promise of the routine that suspends; tick() follows the child links from an
 * entry's outermost routine to that leaf, tests the state against the world's time and resumes the
 * leaf. A child that finishes hands control straight back to its parent, so only the outermost
 * routine has an entry. Entry slots are reused, and a generation number tells an old id from the
 * slot's new occupant.
 */
#include "platform/engine/routine.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace lr {

namespace {
// Allows for rounding in accumulated frame times: a wait due at 3 s also ends on a frame at
// 2.9999999999 s.
constexpr double kTimeEpsilon = 1e-9;

Routine::Handle leafOf(Routine::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}
}  // namespace

// Runs while the exception is being handled, so the bare throw raises it again to sort it by type.
// Returning normally takes the coroutine to its final suspend, so an awaiting parent continues as
// if the child had finished.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::error("Routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  if (p.world) {
    // The deadline is worked out at suspension, when the world is known, not when the awaiter is
    // made: wait(2) reached at game time 5 is due at 7.
    p.waiting = makeState(*p.world);
    p.suspendedFrame = p.world->time().frameCount;
  } else {
    p.waiting = WaitNextFrame{};
  }
  // The parent no longer points at a finished child (this routine is the leaf now).
  p.child = nullptr;
}

namespace {
bool validSeconds(double seconds, const char* what) {
  if (std::isfinite(seconds) && seconds >= 0) return true;
  Log::error(std::string(what) + " refused: " + std::to_string(seconds) +
             " is not a finite number of seconds >= 0; continuing next frame");
  return false;
}
}  // namespace

detail::WaitAwaiter wait(double seconds) {
  if (!validSeconds(seconds, "wait")) return nextFrame();
  return {[seconds](World& w) -> detail::WaitState {
    return detail::WaitGameUntil{w.time().time + seconds};
  }};
}

detail::WaitAwaiter waitRealtime(double seconds) {
  if (!validSeconds(seconds, "waitRealtime")) return nextFrame();
  return {[seconds](World& w) -> detail::WaitState {
    return detail::WaitRealUntil{w.time().unscaledTime + seconds};
  }};
}

detail::WaitAwaiter nextFrame() {
  return {[](World&) -> detail::WaitState { return detail::WaitNextFrame{}; }};
}

detail::WaitAwaiter until(std::function<bool()> ready) {
  return {[ready = std::move(ready)](World&) -> detail::WaitState {
    return detail::WaitPredicate{ready};
  }};
}

detail::WaitAwaiter until(std::shared_ptr<AsyncOperation> operation) {
  return {[operation = std::move(operation)](World&) -> detail::WaitState {
    return detail::WaitOperation{operation};
  }};
}

// ---- runner ----

Routines::~Routines() {
  for (uint32_t i = 1; i < entries_.size(); ++i)
    if (entries_[i].active) destroyEntry(i);
}

RoutineId Routines::start(Component& owner, Routine&& routine) {
  if (!routine.valid()) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.handle = routine.release();
  // Must be set before run(), because the first wait reads the world's time to build its state.
  e.handle.promise().world = &world_;
  e.owner = owner.handleId();
  e.active = true;
  e.stopRequested = false;
  ++live_;
  // Taken before run(): a routine that finishes at once frees its slot and changes the generation,
  // so the running(id) test below fails and the caller gets a null id.
  const RoutineId id{index, e.generation};
  run(index);
  return running(id) ? id : RoutineId{};
}

bool Routines::running(RoutineId id) const {
  return id.index > 0 && id.index < entries_.size() && entries_[id.index].active &&
         entries_[id.index].generation == id.generation && !entries_[id.index].stopRequested;
}

void Routines::stop(RoutineId id) {
  if (!running(id)) return;  // finished or stopped already: nothing to do
  if (running_ == id.index) {
    entries_[id.index].stopRequested = true;  // destroyed once it suspends
    return;
  }
  destroyEntry(id.index);
}

void Routines::stopAll(const Component& owner) {
  for (uint32_t i = 1; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.active || e.owner != owner.handleId()) continue;
    if (running_ == i) {
      e.stopRequested = true;
    } else {
      destroyEntry(i);
    }
  }
}

// The routine being resumed now is passed over here; a later tick() finds its owner gone and ends
// it.
void Routines::stopOrphans() {
  for (uint32_t i = 1; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.active && running_ != i && !HandleTable::lookup(e.owner)) destroyEntry(i);
  }
}

void Routines::destroyEntry(uint32_t index) {
  Entry& e = entries_[index];
  // Destroying the outermost frame destroys the awaited child routines with it.
  Routine::Handle h = e.handle;
  // The slot is retired before the frame is destroyed, since destructors of the routine's locals
  // may call back into this class and reuse the slot or grow entries_.
  e.handle = nullptr;
  e.active = false;
  e.stopRequested = false;
  // The new generation stops earlier ids from matching this slot. Zero is skipped on wrap-around
  // because a default RoutineId carries it.
  if (++e.generation == 0) e.generation = 1;
  free_.push_back(index);
  --live_;
  if (h) h.destroy();
}

bool Routines::ready(Routine::Handle leaf) const {
  const Time& t = world_.time();
  // Every wait lasts into a later frame, even a zero one.
  if (t.frameCount <= leaf.promise().suspendedFrame) return false;
  // An empty predicate or a null operation counts as ready, so such a wait lasts until the next
  // frame instead of forever.
  return std::visit(
      [&](const auto& w) -> bool {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, std::monostate>)
          return true;
        else if constexpr (std::is_same_v<W, detail::WaitNextFrame>)
          return true;
        else if constexpr (std::is_same_v<W, detail::WaitGameUntil>)
          return t.time + kTimeEpsilon >= w.time;
        else if constexpr (std::is_same_v<W, detail::WaitRealUntil>)
          return t.unscaledTime + kTimeEpsilon >= w.time;
        else if constexpr (std::is_same_v<W, detail::WaitPredicate>)
          return !w.ready || w.ready();
        else
          return !w.op || w.op->isDone();
      },
      leaf.promise().waiting);
}

void Routines::run(uint32_t index) {
  // A running routine may start another, which nests run() calls; the outer index is put back once
  // the inner routine suspends or ends.
  const uint32_t outer = running_;
  running_ = index;
  Routine::Handle root = entries_[index].handle;
  Routine::Handle leaf = leafOf(root);
  leaf.promise().waiting = std::monostate{};
  leaf.resume();
  running_ = outer;
  // The entry may have been reused if the routine stopped itself and another started; the
  // handle comparison guards that.
  Entry& e = entries_[index];
  if (!e.active || e.handle != root) return;
  // Only the root is tested: a finished child passes control to its parent within the same
  // resume(), and its frame may be gone by now.
  if (root.done() || e.stopRequested) destroyEntry(index);
}

void Routines::tick() {
  // The size is fixed up front, so entries appended during the pass are not visited. One started
  // in a reused slot may be, but ready() holds it back because the frame count has not moved on.
  const size_t n = entries_.size();
  for (uint32_t i = 1; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.active || e.stopRequested) continue;
    auto* owner = static_cast<Component*>(HandleTable::lookup(e.owner));
    if (!owner) {
      destroyEntry(i);
      continue;
    }
    // Deactivating an object ends its routines.
    if (!owner->gameObject().activeInHierarchy()) {
      destroyEntry(i);
      continue;
    }
    if (!ready(leafOf(e.handle))) continue;
    run(i);
  }
}

}  // namespace lr
