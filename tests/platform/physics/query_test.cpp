// Queries the vehicles lean on: exact rays on level-sized boxes, a ray that ignores its own
// body, batches of rays with and without a cache, sphere sweeps, and forces applied off the
// centre of mass.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace lr::test {
namespace {

class QueryTest : public PhysicsTest {};

// The default convex ray test strays by centimetres on boxes this size; a wheel probing the
// ground needs millimetres.
TEST_F(QueryTest, RaysOnALevelSizedBoxAreExact) {
  box("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
  for (Vec3 origin :
       {Vec3{0, 0.7f, 0}, Vec3{1.3f, 0.62f, -2.1f}, Vec3{-850, 0.5f, 910}, Vec3{12.25f, 3, 401}}) {
    auto hit = physics.raycast(origin, {0, -1, 0}, 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, origin.y, 1e-3f) << origin.x << " " << origin.z;
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  }
}

TEST_F(QueryTest, RayAndSweepIgnoreTheGivenBody) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& car = box("Car", {0, 1, 0}, {2, 1, 4});
  Rigidbody& rb = car.addComponent<Rigidbody>();
  rb.useGravity = false;
  steps(1);
  auto own = physics.raycast({0, 3, 0}, {0, -1, 0}, 5);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->gameObject().name(), "Car");
  EXPECT_NEAR(own->distance, 1.5f, 1e-3f);
  auto past = physics.raycast({0, 3, 0}, {0, -1, 0}, 5, kDefaultRaycastLayers, false, &rb);
  ASSERT_TRUE(past.has_value());
  EXPECT_EQ(past->gameObject().name(), "Ground");
  EXPECT_NEAR(past->distance, 3, 1e-3f);
  auto sweep = physics.sphereCast({0, 3, 0}, 0.25f, {0, -1, 0}, 10, kDefaultRaycastLayers, &rb);
  ASSERT_TRUE(sweep.has_value());
  EXPECT_EQ(sweep->gameObject().name(), "Ground");
}

// A batch of rays answers each ray as raycast would: close together (one broadphase query)
// and spread far apart (one by one), with hits, misses and the ignored body.
TEST_F(QueryTest, ManyRaysAtOnceGiveTheHitsOfOneAtATime) {
  box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  box("Post", {1, 1, 0}, {0.5f, 2, 0.5f});
  GameObject& ball = world.createObject("Ball");
  ball.transform().setPosition({-1, 0.5f, 0});
  ball.addComponent<SphereCollider>().radius = 0.5f;
  GameObject& car = box("Car", {0, 2, 0}, {4, 1, 4});
  Rigidbody& rb = car.addComponent<Rigidbody>();
  rb.useGravity = false;
  steps(1);
  for (float spread : {1.0f, 120.0f}) {
    const std::vector<Ray> rays{{{1 * spread, 3, 0}, {0, -1, 0}},     {{-1, 3, 0}, {0, -1, 0}},
                                {{0.3f, 3, 1.5f}, {0, -1, 0}},        {{0, 3, 0}, {1, 0, 0}},
                                {{-1.2f * spread, 3, 1}, {0, -1, 0}}, {{0, 0.2f, -3}, {0, 0, 1}}};
    std::vector<std::optional<RaycastHit>> many(rays.size());
    physics.raycastMany(rays, 5, many, kDefaultRaycastLayers, &rb);
    for (size_t i = 0; i < rays.size(); ++i) {
      SCOPED_TRACE(std::to_string(spread) + " ray " + std::to_string(i));
      auto one =
          physics.raycast(rays[i].origin, rays[i].direction, 5, kDefaultRaycastLayers, false, &rb);
      ASSERT_EQ(many[i].has_value(), one.has_value());
      if (!one) continue;
      EXPECT_EQ(many[i]->collider, one->collider);
      EXPECT_NEAR(many[i]->distance, one->distance, 1e-5f);
      EXPECT_NEAR(many[i]->normal.y, one->normal.y, 1e-5f);
    }
    // What the first and second rays see, by name: the post, then the ball.
    ASSERT_TRUE(many[1].has_value());
    EXPECT_EQ(many[1]->gameObject().name(), "Ball");
    if (spread == 1.0f) {
      ASSERT_TRUE(many[0].has_value());
      EXPECT_EQ(many[0]->gameObject().name(), "Post");
    }
    EXPECT_FALSE(many[3].has_value());  // only the ignored car lies that way
  }
}

// A batch with a cache answers as one without, and as one ray at a time, through every change
// a cache could miss: statics added, moved, resized, relayered, disabled and destroyed, a body
// driven under the rays, and the batch leaving the box the cache was filled for.
TEST_F(QueryTest, CachedBatchesSeeEveryChangeToTheStatics) {
  box("Ground", {0, -0.5f, 0}, {400, 1, 400});
  box("FarPost", {40, 0.5f, 0}, {1, 1, 1});             // well outside the first batch's cache
  GameObject& boulder = world.createObject("Boulder");  // and a shape that is not a box
  boulder.transform().setPosition({41.6f, 0.3f, 0});
  boulder.addComponent<SphereCollider>().radius = 0.3f;
  GameObject& car = box("Car", {0, 2, 0}, {2, 1, 4});
  Rigidbody& own = car.addComponent<Rigidbody>();
  own.useGravity = false;
  GameObject& cart = box("Cart", {0, 0.5f, 30}, {2, 1, 1});
  Rigidbody& cartBody = cart.addComponent<Rigidbody>();
  cartBody.isKinematic = true;
  steps(1);
  RayCache cache;
  Vec3 at{0, 0, 0};
  // Four wheels' rays round `at`, 1.5 m down from 1.2 m up; what each sees, by name.
  auto look = [&](const std::string& stage) {
    std::vector<Ray> rays;
    for (Vec3 d :
         {Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}})
      rays.push_back({at + d + Vec3{0, 1.2f, 0}, {0, -1, 0}});
    std::vector<std::optional<RaycastHit>> cached(4), fresh(4);
    physics.raycastMany(rays, 1.5f, cached, kDefaultRaycastLayers, &own, &cache);
    physics.raycastMany(rays, 1.5f, fresh, kDefaultRaycastLayers, &own);
    std::vector<std::string> names;
    for (size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(stage + " ray " + std::to_string(i));
      auto one = physics.raycast(rays[i].origin, rays[i].direction, 1.5f, kDefaultRaycastLayers,
                                 false, &own);
      EXPECT_EQ(cached[i].has_value(), one.has_value());
      EXPECT_EQ(fresh[i].has_value(), one.has_value());
      names.push_back(cached[i] ? cached[i]->gameObject().name() : "-");
      if (!one || !cached[i] || !fresh[i]) continue;
      EXPECT_EQ(cached[i]->collider, one->collider);
      EXPECT_EQ(fresh[i]->collider, one->collider);
      EXPECT_NEAR(cached[i]->distance, one->distance, 1e-5f);
    }
    return names;
  };
  using Names = std::vector<std::string>;
  const Names ground{"Ground", "Ground", "Ground", "Ground"};
  EXPECT_EQ(look("first"), ground);

  // Added after the cache was filled, with no step between: under the front left wheel.
  GameObject& ramp = box("Ramp", {-0.8f, 0.1f, 1.3f}, {0.6f, 0.2f, 0.6f});
  EXPECT_EQ(look("added"), (Names{"Ramp", "Ground", "Ground", "Ground"}));
  // Moved under the rear right one (a static's move counts from the next step, as for rays
  // without a cache).
  ramp.transform().setPosition({0.8f, 0.1f, -1.3f});
  steps(1);
  EXPECT_EQ(look("moved"), (Names{"Ground", "Ground", "Ground", "Ramp"}));
  // Grown to reach under both rear wheels.
  ramp.getComponent<BoxCollider>()->size = {4, 0.2f, 0.6f};
  steps(1);
  EXPECT_EQ(look("resized"), (Names{"Ground", "Ground", "Ramp", "Ramp"}));
  // On the layer rays do not see, then back.
  ramp.setLayer(kIgnoreRaycastLayer);
  EXPECT_EQ(look("ignored"), ground);
  ramp.setLayer(0);
  steps(1);
  EXPECT_EQ(look("seen again"), (Names{"Ground", "Ground", "Ramp", "Ramp"}));
  // Switched off, then destroyed.
  ramp.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(look("disabled"), ground);
  ramp.getComponent<BoxCollider>()->setEnabled(true);
  EXPECT_EQ(look("enabled"), (Names{"Ground", "Ground", "Ramp", "Ramp"}));
  world.destroy(ramp);
  steps(1);
  EXPECT_EQ(look("destroyed"), ground);

  // A body is looked up each time: the cart driven under the front wheels.
  cartBody.movePosition({0, 0.5f, 1.3f});
  steps(1);
  EXPECT_EQ(look("cart"), (Names{"Cart", "Cart", "Ground", "Ground"}));
  cartBody.movePosition({0, 0.5f, 30});
  steps(1);
  EXPECT_EQ(look("cart gone"), ground);

  // The batch moves on to the far post and boulder, which were never in its cache.
  at = {40.8f, 0, -1.3f};
  EXPECT_EQ(look("far"), (Names{"FarPost", "Boulder", "Ground", "Ground"}));
}

TEST_F(QueryTest, SphereCastStopsWhereTheSphereTouches) {
  box("Wall", {0, 0, 10}, {4, 4, 1});  // face at z = 9.5
  box("Mist", {0, 0, 5}, {4, 4, 1}, true);
  struct Case {
    Vec3 origin;
    float radius;
    float expected;  // centre travel, -1: no hit
  };
  for (const Case& c : {Case{{0, 0, 0}, 0.5f, 9.0f}, Case{{0, 0, 0}, 1.0f, 8.5f},
                        Case{{2.3f, 0, 0}, 0.5f, 9.1f},  // meets the edge 0.4 in
                        Case{{3.0f, 0, 0}, 0.5f, -1}, Case{{0, 0, 0}, 0.1f, 9.4f}}) {
    auto hit = physics.sphereCast(c.origin, c.radius, {0, 0, 1}, 20);
    if (c.expected < 0) {
      EXPECT_FALSE(hit.has_value()) << c.origin.x << " r " << c.radius;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.origin.x << " r " << c.radius;
    EXPECT_EQ(hit->gameObject().name(), "Wall");
    EXPECT_NEAR(hit->distance, c.expected, 0.05f) << c.origin.x << " r " << c.radius;
  }
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 5).has_value());
  LogCapture log;
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, -1, {0, 0, 1}, 5).has_value());
  EXPECT_FALSE(physics.sphereCast({0, 0, 0}, 1, {0, 0, 0}, 5).has_value());
  EXPECT_TRUE(log.contains(LogLevel::Error, "sphere cast"));
}

TEST_F(QueryTest, ForceOffTheCentreOfMassPushesAndTurns) {
  GameObject& plank = box("Plank", {0, 0, 0}, {4, 0.2f, 1});
  Rigidbody& rb = plank.addComponent<Rigidbody>();
  rb.useGravity = false;
  rb.angularDrag = 0;
  steps(1);
  rb.addForceAtPosition({0, 1, 0}, {2, 0, 0}, ForceMode::Impulse);
  steps(1);
  EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);  // mass 1: the same push as at the centre
  EXPECT_GT(rb.angularVelocity().z, 1.0f);    // and a turn about z, right end up
  EXPECT_NEAR(rb.angularVelocity().x, 0, 1e-4f);
  // The point velocity adds the spin: the pushed end rises faster than the centre.
  const Vec3 end = rb.transform().transformPoint({2, 0, 0});
  EXPECT_GT(rb.pointVelocity(end).y, rb.velocity().y + 1);
  const Vec3 centre = rb.transform().position();
  EXPECT_NEAR(rb.pointVelocity(centre).y, rb.velocity().y, 1e-3f);
}

// Several forces at once push and turn a body exactly as the same forces one by one; a
// non-finite one is refused (and logged) without losing the others.
TEST_F(QueryTest, ForcesAtOnceActAsTheSameForcesOneByOne) {
  // Two planks in one place, on layers that do not meet.
  auto plank = [&](const std::string& name, int layer) -> Rigidbody& {
    GameObject& o = box(name, {0, 2, 0}, {4, 0.2f, 1});
    o.setLayer(layer);
    Rigidbody& rb = o.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.mass = 3;
    return rb;
  };
  physics.ignoreLayerCollision(0, 8);
  Rigidbody& one = plank("OneByOne", 0);
  Rigidbody& many = plank("AtOnce", 8);
  steps(1);
  std::vector<Vec3> forces{{0, 30, 0}, {5, 0, -2}, {0, -12, 7}};
  std::vector<Vec3> at{{1.5f, 2, 0.3f}, {-2, 2.1f, 0}, {0.4f, 1.9f, -0.5f}};
  for (size_t i = 0; i < forces.size(); ++i) one.addForceAtPosition(forces[i], at[i]);
  // The same three with a refused one among them.
  forces.insert(forces.begin() + 1, Vec3{std::nanf(""), 0, 0});
  at.insert(at.begin() + 1, Vec3{0, 2, 0});
  {
    LogCapture log;
    many.addForcesAtPositions(forces, at);
    EXPECT_TRUE(log.contains(LogLevel::Error, "force"));
  }
  steps(1);
  EXPECT_GT(one.angularVelocity().length(), 0.1f);
  EXPECT_EQ(many.velocity(), one.velocity());
  EXPECT_EQ(many.angularVelocity(), one.angularVelocity());
}

}  // namespace
}  // namespace lr::test
