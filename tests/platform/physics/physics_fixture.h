/*
 * An EventRecorder turns each callback into a PhysicsNote in one journal shared by the whole
 * process, and notesOf and count filter it by receiver name. SetUp empties it before each test, so
 * a test sees just its own notes. The usual order is to build objects, attach recorders, step the
 * world, then read.
 */
#pragma once
// A world with physics, helpers to build bodies and volumes, and a component that records
// the physics events its object receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lr::test {

// Names and position are copied, so they can be read after the objects are destroyed. collision
// stays empty for trigger events, and its collider is a pointer, to be followed only while that
// collider exists.
struct PhysicsNote {
  std::string receiver;
  std::string what;  // "enter", "stay", "exit", "collision"
  std::string other;
  int64_t frame;
  Vec3 receiverPosition;
  Collision collision;
};

inline std::vector<PhysicsNote>& physicsJournal() {
  static std::vector<PhysicsNote> j;
  return j;
}

class EventRecorder : public Component {
  LR_COMPONENT(EventRecorder)
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }
  void onCollisionEnter(const Collision& c) override {
    note("collision", *c.collider);
    physicsJournal().back().collision = c;
  }
  static void describe(TypeBuilder<EventRecorder>&) {}
  // Runs after each note, for tests that react inside a callback.
  std::function<void(EventRecorder&, const std::string&)> react;

 private:
  // The entry goes in before react runs, so a reaction that destroys the object does not lose the
  // note.
  void note(const std::string& what, Collider& other) {
    physicsJournal().push_back({gameObject().name(),
                                what,
                                other.gameObject().name(),
                                world().time().frameCount,
                                transform().position(),
                                {}});
    if (react) react(*this, what);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { physicsJournal().clear(); }

  // Without a Rigidbody the box is static until the caller adds one. size is the full extent:
  // centre -0.5 and height 1 put the top at 0.
  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false,
                  GameObject* parent = nullptr) {
    GameObject& o = world.createObject(name, parent);
    o.transform().setPosition(pos);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  GameObject& ball(const std::string& name, Vec3 pos, float radius, bool gravity = true) {
    GameObject& o = world.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<SphereCollider>().radius = radius;
    auto& rb = o.addComponent<Rigidbody>();
    rb.useGravity = gravity;
    return o;
  }
  EventRecorder& record(GameObject& o) { return o.addComponent<EventRecorder>(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.tick(0.02);
  }
  // Notes received by `receiver`, as "what:other".
  static std::vector<std::string> notesOf(const std::string& receiver) {
    std::vector<std::string> out;
    for (const PhysicsNote& n : physicsJournal())
      if (n.receiver == receiver) out.push_back(n.what + ":" + n.other);
    return out;
  }
  static int count(const std::string& receiver, const std::string& what) {
    int k = 0;
    for (const PhysicsNote& n : physicsJournal()) k += n.receiver == receiver && n.what == what;
    return k;
  }

  // The world comes first because physics is built from it; members are destroyed in reverse, so
  // physics goes before its world.
  World world;
  PhysicsSystem physics{world};
};

}  // namespace lr::test
