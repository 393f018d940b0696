// A level's worth of driving, per fixed step: 20 AI cars lapping a loop, the player's car and
// a plane in the air, on a 2 km ground with a ring of walls.
//   BM_DriveStep     one whole frame of one fixed step: the kits' fixed updates, the physics
//                    step and the rest of the frame
//   BM_DriveKits     the kits' fixed updates alone (the physics steps between, untimed)
//   BM_DrivePhysics  the physics step alone (the kits drive between, untimed)

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/ai_driver.h"
#include "platform/kits/plane_controller.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kAICars = 20;
constexpr float kStep = 0.02f;

lr::GameObject& block(lr::World& w, const std::string& name, lr::Vec3 at, lr::Vec3 size) {
  lr::GameObject& o = w.createObject(name);
  o.transform().setPosition(at);
  o.addComponent<lr::BoxCollider>().size = size;
  return o;
}

lr::VehicleController& car(lr::World& w, const std::string& name, lr::Vec3 at, float yaw) {
  lr::GameObject& o = w.createObject(name);
  o.transform().setPositionAndRotation(at + lr::Vec3{0, 0.6f, 0}, lr::Quat::euler(0, yaw, 0));
  auto& shell = o.addComponent<lr::BoxCollider>();
  shell.size = {1.8f, 0.7f, 4.2f};
  shell.center = {0, 0.45f, 0};
  o.addComponent<lr::Rigidbody>().mass = 1200;
  return o.addComponent<lr::VehicleController>();
}

struct Level {
  lr::World world;
  lr::PhysicsSystem physics{world};
  std::vector<lr::Component*> kits;  // in the order the frame runs them

  Level() {
    block(world, "Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    // Walls and ramps scattered outside the loop.
    for (int i = 0; i < 40; ++i) {
      const float a = static_cast<float>(i) * 0.157f;
      block(world, "Wall" + std::to_string(i), {std::cos(a) * 260, 1, std::sin(a) * 260},
            {6, 2, 1});
    }
    // A 160 × 60 m loop of waypoints; the AI cars spread along it.
    lr::GameObject& path = world.createObject("Loop");
    const lr::Vec3 points[] = {{-80, 0, -30}, {80, 0, -30}, {100, 0, 0},
                               {80, 0, 30},   {-80, 0, 30}, {-100, 0, 0}};
    for (int i = 0; i < 6; ++i)
      world.createObject("W" + std::to_string(i), &path).transform().setPosition(points[i]);
    for (int i = 0; i < kAICars; ++i) {
      const float x = -70.0f + static_cast<float>(i % 10) * 15.0f;
      const float z = i < 10 ? -30.0f : 30.0f;
      lr::VehicleController& v =
          car(world, "AI" + std::to_string(i), {x, 0, z}, i < 10 ? 90.0f : -90.0f);
      auto& ai = v.gameObject().addComponent<lr::AIDriver>();
      ai.Path = lr::Ref<lr::GameObject>(&path);
    }
    lr::VehicleController& player = car(world, "Player", {0, 0, 0}, 0);
    player.Controls.Throttle = 0.6f;
    player.Controls.Steer = 0.3f;
    lr::GameObject& plane = world.createObject("Plane");
    plane.transform().setPosition({0, 200, 0});
    auto& fuselage = plane.addComponent<lr::BoxCollider>();
    fuselage.size = {1.2f, 0.9f, 7};
    auto& rb = plane.addComponent<lr::Rigidbody>();
    rb.mass = 1000;
    rb.setVelocity({0, 0, 50});
    plane.addComponent<lr::PlaneController>().Controls.PlaneThrottle = 0.4f;
    for (lr::Scene* scene : world.scenes())
      for (lr::GameObject* root : scene->roots())
        for (lr::Component* c : root->components())
          if (c->callbackFlags() & lr::kFixedUpdate) kits.push_back(c);
    // Under way: every car moving, the plane trimmed.
    for (int i = 0; i < 250; ++i) world.tick(kStep);
  }
  void runKits() {
    for (lr::Component* c : kits) c->fixedUpdate();
  }
};

void report(benchmark::State& state) {
  state.counters["per_vehicle"] = benchmark::Counter(
      kAICars + 2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DriveStep(benchmark::State& state) {
  Level level;
  for (auto _ : state) level.world.tick(kStep);
  report(state);
}
BENCHMARK(BM_DriveStep)->Unit(benchmark::kMicrosecond);

void BM_DriveKits(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    level.runKits();
    state.PauseTiming();
    level.physics.fixedStep(kStep);
    state.ResumeTiming();
  }
  report(state);
}
BENCHMARK(BM_DriveKits)->Unit(benchmark::kMicrosecond);

void BM_DrivePhysics(benchmark::State& state) {
  Level level;
  for (auto _ : state) {
    state.PauseTiming();
    level.runKits();
    state.ResumeTiming();
    level.physics.fixedStep(kStep);
  }
  report(state);
}
BENCHMARK(BM_DrivePhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
