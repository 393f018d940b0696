// The same scene and inputs give bit-identical poses.

#include <gtest/gtest.h>

#include <cstring>

#include "physics_fixture.h"

namespace lr::test {
namespace {

// Two runs of one pile scene, each in a fresh world, must end with the same hash over the bits of
// every piece's position and rotation. runPile builds, steps and measures; fnv folds in one float
// at a time, low byte first, by xor and a multiply that wraps at 64 bits. Hashing bits instead of
// comparing within a tolerance makes a change in a single last bit count.
uint64_t fnv(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xFFu;
    h *= 1099511628211ull;
  }
  return h;
}

struct PileResult {
  uint64_t hash;
  float spread;  // how far the pile moved at all (guards against a frozen scene)
  int events;
};

PileResult runPile() {
  physicsJournal().clear();
  World world;
  // Declared after world, so it is destroyed first, while the world it was built on still exists.
  PhysicsSystem physics(world);
  GameObject& ground = world.createObject("Ground");
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<BoxCollider>().size = {30, 1, 30};
  std::vector<GameObject*> pieces;
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.createObject("Piece" + std::to_string(i));
    o.transform().setPosition({(i % 4) * 0.7f - 1.0f, 1.0f + i * 0.8f, (i % 3) * 0.6f - 0.6f});
    o.transform().setEulerAngles({i * 13.0f, i * 29.0f, i * 7.0f});
    if (i % 3 == 0) {
      o.addComponent<SphereCollider>().radius = 0.4f;
    } else if (i % 3 == 1) {
      o.addComponent<BoxCollider>().size = {0.8f, 0.5f, 0.6f};
    } else {
      o.addComponent<CapsuleCollider>().height = 1.2f;
      o.getComponent<CapsuleCollider>()->radius = 0.25f;
    }
    o.addComponent<Rigidbody>().mass = 1.0f + (i % 5);
    o.addComponent<EventRecorder>();
    pieces.push_back(&o);
  }
  GameObject& zone = world.createObject("Zone");
  zone.addComponent<BoxCollider>().isTrigger = true;
  zone.getComponent<BoxCollider>()->size = {3, 3, 3};
  for (int i = 0; i < 500; ++i) {
    // Piece 7 is a box of mass 1 + 7 % 5 = 3, so the impulse of 30 adds 10 units/s along x.
    if (i == 100) pieces[7]->getComponent<Rigidbody>()->addForce({30, 0, 0}, ForceMode::Impulse);
    world.tick(0.02);
  }
  PileResult r{14695981039346656037ull, 0, static_cast<int>(physicsJournal().size())};
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Vec3 p = pieces[i]->transform().position();
    const Quat q = pieces[i]->transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) r.hash = fnv(r.hash, v);
    // Only the change in height counts. The start height repeats the formula that placed the
    // pieces, so the two must change together.
    r.spread += std::fabs(p.y - (1.0f + static_cast<float>(i) * 0.8f));
  }
  return r;
}

TEST(PhysicsDeterminism, FiveHundredStepsHashIdenticalAcrossRuns) {
  const PileResult first = runPile();
  const PileResult second = runPile();
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_EQ(first.events, second.events);
  EXPECT_GT(first.spread, 40 * 1.0f);  // the pile really fell
  EXPECT_GT(first.events, 0);
}

}  // namespace
}  // namespace lr::test
