// Costs of the engine's per-frame machinery: the update pass, timed calls and routines.

#include <benchmark/benchmark.h>

#include "platform/engine/world.h"

namespace {

class Mover : public lr::Component {
  LR_COMPONENT(Mover)
  void update() override { x += world().time().deltaTime; }
  void Tick() { ++ticks; }
  static void describe(lr::TypeBuilder<Mover>& t) { t.method("Tick", &Mover::Tick); }
  float x = 0;
  int64_t ticks = 0;
};

class Idle : public lr::Component {
  LR_COMPONENT(Idle)
  void Tick() { ++ticks; }
  lr::Routine Loop() {
    for (;;) {
      co_await lr::nextFrame();
      ++ticks;
    }
  }
  static void describe(lr::TypeBuilder<Idle>& t) { t.method("Tick", &Idle::Tick); }
  int64_t ticks = 0;
};

// One whole frame with N components that override update (plus as many that do not, which
// must cost nothing).
void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  lr::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    lr::GameObject& o = world.createObject("O");
    o.addComponent<Mover>();
    o.addComponent<Idle>();
  }
  world.tick(1.0 / 60);
  for (auto _ : state) world.tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations() * n),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// N concurrent repeating timed calls, all due every frame: cost per due call.
void BM_SchedulerRepeatingDueCalls(benchmark::State& state) {
  lr::World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<Idle*> targets;
  for (int i = 0; i < n / 10; ++i) targets.push_back(&world.createObject("T").addComponent<Idle>());
  for (int i = 0; i < n; ++i)
    targets[static_cast<size_t>(i) % targets.size()]->invokeRepeating("Tick", 0, 0.001);
  double now = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    now += 0.001;
    world.scheduler().dispatch(now);
    calls += n;
  }
  state.SetItemsProcessed(calls);
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchedulerRepeatingDueCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Cancelling one method by name on a component while 10,000 other repeats are pending.
void BM_SchedulerCancelByName(benchmark::State& state) {
  lr::World world;
  std::vector<Idle*> targets;
  for (int i = 0; i < 1000; ++i) targets.push_back(&world.createObject("T").addComponent<Idle>());
  for (int i = 0; i < 10000; ++i)
    targets[static_cast<size_t>(i) % 1000]->invokeRepeating("Tick", 1, 1);
  Idle& victim = world.createObject("V").addComponent<Idle>();
  for (auto _ : state) {
    victim.invokeRepeating("Tick", 1, 1);
    victim.cancelInvoke("Tick");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SchedulerCancelByName)->Unit(benchmark::kNanosecond);

// One routine suspended on nextFrame and resumed: the round trip per routine per frame.
void BM_RoutineResumeRoundTrip(benchmark::State& state) {
  lr::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Idle& r = world.createObject("R").addComponent<Idle>();
    r.startRoutine(r.Loop());
  }
  world.tick(1.0 / 60);
  // A frame with nothing else to do: the routine pass dominates.
  for (auto _ : state) world.tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResumeRoundTrip)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
