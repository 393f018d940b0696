#pragma once
// A world with physics and a flat ground, cars built as the scenes build them, and steps of
// virtual time.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::test {

class DriveTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  GameObject& wall(const std::string& name, Vec3 position, Vec3 size) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  GameObject& ground(float half = 1000) {
    return wall("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half});
  }
  // A 1200 kg car, shell above its centre of mass, resting on its wheels at `position`.
  VehicleController& car(const std::string& name, Vec3 position, Quat rotation = Quat::identity(),
                         const std::function<void(VehicleController&)>& tune = {}) {
    GameObject& o = world.createObject(name);
    o.transform().setPositionAndRotation(position + Vec3{0, 0.6f, 0}, rotation);
    auto& shell = o.addComponent<BoxCollider>();
    shell.size = {1.8f, 0.7f, 4.2f};
    shell.center = {0, 0.45f, 0};
    o.addComponent<Rigidbody>().mass = 1200;
    auto& v = o.addComponent<VehicleController>();
    if (tune) tune(v);
    return v;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.tick(kStep);
  }
  // Steps until `done` holds or `seconds` pass; the seconds it took, or -1.
  float stepUntil(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i * kStep < seconds; ++i) {
      world.tick(kStep);
      if (done()) return static_cast<float>(i + 1) * kStep;
    }
    return -1;
  }

  World world;
  PhysicsSystem physics{world};
};

}  // namespace lr::test
