// One fixed physics step of a settled scene: 300 dynamic boxes resting on a ground, 50 trigger
// volumes among them (about a third of them hold a box, so stays are delivered every step).

#include <benchmark/benchmark.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kBodies = 300;
constexpr int kTriggers = 50;

class StayCounter : public lr::Component {
  LR_COMPONENT(StayCounter)
  void onTriggerStay(lr::Collider&) override { ++stays; }
  static void describe(lr::TypeBuilder<StayCounter>&) {}
  int64_t stays = 0;
};

struct Scene {
  lr::World world;
  lr::PhysicsSystem physics{world};
  std::vector<lr::Rigidbody*> bodies;
  std::vector<StayCounter*> counters;

  Scene() {
    lr::GameObject& ground = world.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<lr::BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < kBodies; ++i) {
      lr::GameObject& o = world.createObject("Box" + std::to_string(i));
      o.transform().setPosition({(i % 20) * 2.0f - 20, 0.5f, (i / 20) * 2.0f - 15});
      o.addComponent<lr::BoxCollider>();
      bodies.push_back(&o.addComponent<lr::Rigidbody>());
    }
    for (int i = 0; i < kTriggers; ++i) {
      lr::GameObject& o = world.createObject("Zone" + std::to_string(i));
      // Every third zone sits on a box, the others between the rows.
      const float dz = i % 3 == 0 ? 0.0f : 1.0f;
      o.transform().setPosition({(i % 10) * 4.0f - 20, 1, (i / 10) * 6.0f - 15 + dz});
      auto& c = o.addComponent<lr::BoxCollider>();
      c.isTrigger = true;
      c.size = {1.5f, 2, 0.5f};
      counters.push_back(&o.addComponent<StayCounter>());
    }
    for (int i = 0; i < 150; ++i) physics.fixedStep(0.02f);  // settle
  }
  int64_t stays() const {
    int64_t n = 0;
    for (const StayCounter* c : counters) n += c->stays;
    return n;
  }
};

void report(benchmark::State& state, const Scene& s, int64_t staysBefore) {
  state.counters["per_body"] = benchmark::Counter(
      kBodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["stays_per_step"] =
      static_cast<double>(s.stays() - staysBefore) / static_cast<double>(state.iterations());
}

// Bodies kept awake: every step solves all 300 resting contacts (the worst case).
void BM_PhysicsStepAwake(benchmark::State& state) {
  Scene s;
  const int64_t before = s.stays();
  for (auto _ : state) {
    for (lr::Rigidbody* b : s.bodies) b->wakeUp();
    s.physics.fixedStep(0.02f);
  }
  report(state, s, before);
}
BENCHMARK(BM_PhysicsStepAwake)->Unit(benchmark::kMicrosecond);

// The same scene once the resting boxes have fallen asleep, as they do after two seconds.
void BM_PhysicsStepSleeping(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 200; ++i) s.physics.fixedStep(0.02f);
  int sleeping = 0;
  for (lr::Rigidbody* b : s.bodies) sleeping += b->isSleeping();
  if (sleeping != kBodies) state.SkipWithError("the boxes did not come to rest");
  const int64_t before = s.stays();
  for (auto _ : state) s.physics.fixedStep(0.02f);
  report(state, s, before);
}
BENCHMARK(BM_PhysicsStepSleeping)->Unit(benchmark::kMicrosecond);

// A world with no colliders or bodies (a menu scene): the step should cost next to nothing.
void BM_PhysicsStepEmpty(benchmark::State& state) {
  lr::World world;
  lr::PhysicsSystem physics(world);
  for (auto _ : state) physics.fixedStep(0.02f);
}
BENCHMARK(BM_PhysicsStepEmpty)->Unit(benchmark::kNanosecond);

}  // namespace
