#pragma once
// Routines: C++20 coroutines owned by a component. They wait game time (stopped while the
// time scale is 0), real time, the next frame, a condition, an operation or another routine.
// Stopping the component, its object or its scene destroys them cleanly.
//
//   lr::Routine StartGame() {
//     co_await lr::wait(WaitTime);
//     ...
//   }
//   startRoutine(StartGame());

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/engine/handle.h"

namespace lr {

class World;
class Component;

// Something that finishes later: a background scene load, a network answer.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  void setProgress(float p) { progress_ = p; }
  void complete() {
    progress_ = 1;
    done_ = true;
  }

 private:
  float progress_ = 0;
  bool done_ = false;
};

struct RoutineId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend constexpr bool operator==(RoutineId, RoutineId) = default;
  constexpr bool isNull() const { return index == 0; }
};

namespace detail {
struct WaitNextFrame {};
struct WaitGameUntil {
  double time;
};
struct WaitRealUntil {
  double time;
};
struct WaitPredicate {
  std::function<bool()> ready;
};
struct WaitOperation {
  std::shared_ptr<AsyncOperation> op;
};
using WaitState = std::variant<std::monostate, WaitNextFrame, WaitGameUntil, WaitRealUntil,
                               WaitPredicate, WaitOperation>;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    World* world = nullptr;
    detail::WaitState waiting;
    int64_t suspendedFrame = 0;                        // frame in which the current wait began
    std::coroutine_handle<promise_type> child;         // innermost awaited routine, if any
    std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto parent = h.promise().continuation) return parent;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

  // Awaiting another routine runs it to its end, then continues.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().world = parent.promise().world;
      child.promise().continuation = parent;
      parent.promise().child = child;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() & noexcept { return {h_}; }
  Awaiter operator co_await() && noexcept { return {h_}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// ---- awaitables ----
namespace detail {
// Suspends the routine and records what it waits for; the world resumes it when ready.
struct WaitAwaiter {
  std::function<WaitState(World&)> makeState;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time. A negative, NaN or infinite value is an error: logged, and the
// routine continues on the next frame.
detail::WaitAwaiter wait(double seconds);
// Waits `seconds` of real time (runs while the time scale is 0).
detail::WaitAwaiter waitRealtime(double seconds);
detail::WaitAwaiter nextFrame();
detail::WaitAwaiter until(std::function<bool()> ready);
detail::WaitAwaiter until(std::shared_ptr<AsyncOperation> operation);

// The world's routine runner.
class Routines {
 public:
  explicit Routines(World& world) : world_(world) {}
  ~Routines();
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  // Runs the routine up to its first wait; returns a null id if it finished at once.
  RoutineId start(Component& owner, Routine&& routine);
  void stop(RoutineId id);
  void stopAll(const Component& owner);
  // Destroys every routine whose owner no longer exists (after a scene unload).
  void stopOrphans();
  bool running(RoutineId id) const;
  // Resumes every routine whose wait is over. Routines started meanwhile wait for the next pass.
  void tick();
  size_t count() const { return live_; }

 private:
  struct Entry {
    Routine::Handle handle;
    HandleId owner;
    uint32_t generation = 1;
    bool active = false;
    bool stopRequested = false;
  };
  bool ready(Routine::Handle leaf) const;
  void run(uint32_t index);
  void destroyEntry(uint32_t index);

  World& world_;
  std::vector<Entry> entries_{1};  // slot 0 unused so a zero id is null
  std::vector<uint32_t> free_;
  uint32_t running_ = 0;  // entry being resumed now (0: none)
  size_t live_ = 0;
};

}  // namespace lr
