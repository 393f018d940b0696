// Rigid bodies: transform sync both ways, velocities and forces, the kinematic switch,
// refused values.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "physics_fixture.h"
#include "platform/engine/log.h"

namespace lr::test {
namespace {

// Each test puts unit cubes with a rigid body into the fixture's world, advances it in steps of
// 0.02 s, and compares the pose and velocity read back with values worked out by hand. Input
// reaches a body by three routes: calls on it, plain writes to its fields, and writes to its
// transform. The steps between a write and its check matter, since that is when fields and
// transforms are exchanged with the simulation. The refusal tests also capture the log, so a bad
// value has to be both reported and kept out.
class BodyTest : public PhysicsTest {
 protected:
  Rigidbody& crate(const std::string& name, Vec3 pos) {
    GameObject& o = box(name, pos, {1, 1, 1});
    return o.addComponent<Rigidbody>();
  }
};

TEST_F(BodyTest, FallsUnderGravityAndWritesItsPoseBack) {
  Rigidbody& rb = crate("Crate", {0, 10, 0});
  steps(50);  // one second of free fall: v = g t, y = 10 - g t^2 / 2
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
  // The tolerance leaves room for stepwise integration: updating velocity before position over 50
  // steps drops the crate about 5.00, not the exact 4.905.
  EXPECT_NEAR(rb.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(rb.transform().position().x, 0.0f);
}

TEST_F(BodyTest, TeleportByTransformKeepsVelocity) {
  Rigidbody& rb = crate("Crate", {0, 10, 0});
  rb.useGravity = false;
  rb.setVelocity({1, 0, 0});
  steps(1);
  rb.transform().setPosition({100, 0, 0});
  steps(1);
  // One step at 1 unit/s adds 0.02 to the new position. Carrying on from the old pose would give
  // about 0.04 instead.
  EXPECT_NEAR(rb.transform().position().x, 100.02f, 1e-3f);
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirRules) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one step, mass 2, push 10 along x
  };
  // Expected speeds are 0.1, 0.2, 5 and 10: the first two modes scale with the 0.02 s step, and
  // only Force and Impulse divide by the mass of 2.
  for (const Case& c :
       {Case{ForceMode::Force, 10.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 10.0f * 0.02f},
        Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10.0f}}) {
    Rigidbody& rb = crate("Crate", {0, 0, 0});
    rb.useGravity = false;
    rb.mass = 2;
    steps(1);
    rb.addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    steps(1);  // a force lasts one step; impulses are one-off
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Every case spawns its crate at the origin, so the previous one must be gone first or the two
    // would overlap and push each other apart.
    world.destroy(rb.gameObject());
    steps(1);
  }
}

TEST_F(BodyTest, KinematicSwitchAtRunTime) {
  box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody& lift = crate("Lift", {0, 5, 0});
  Rigidbody& pushed = crate("Pushed", {2, 0.5f, 0});
  steps(10);
  // Ten steps of gravity give about -1.96, so the zero velocity checked after the switch comes
  // from stopping a body that was really falling.
  ASSERT_LT(lift.velocity().y, -1.0f);

  lift.setKinematic(true);  // at once: it hangs where it is
  EXPECT_TRUE(lift.isKinematic);
  const float y = lift.transform().position().y;
  steps(20);
  // Compared exactly: a kinematic body's height must not change at all while nothing moves its
  // transform.
  EXPECT_EQ(lift.transform().position().y, y);
  EXPECT_EQ(lift.velocity().y, 0.0f);

  // Driven by its transform, it sweeps along the ground into the other box and shoves it.
  lift.transform().setPosition({-2, 0.5f, 0});
  steps(1);
  // Sixty moves of 0.05 from x = -2 end at 1.0, and 0.05 per 0.02 s tick is the 2.5 units/s
  // expected below.
  for (int i = 0; i < 60; ++i) {
    lift.transform().translate({0.05f, 0, 0});
    world.tick(0.02);
  }
  EXPECT_NEAR(lift.transform().position().x, 1.0f, 1e-3f);  // not pushed back
  EXPECT_NEAR(lift.velocity().x, 2.5f, 0.01f);              // derived from its motion
  EXPECT_GT(pushed.transform().position().x, 1.9f + 0.05f);

  // Back to dynamic through the field: it falls again.
  lift.transform().setPosition({-5, 5, 0});
  steps(1);
  lift.isKinematic = false;
  // Half a second of fall covers about 1.2 units, from 5 to roughly 3.8, which clears the bound of
  // 4.
  steps(25);
  EXPECT_LT(lift.transform().position().y, 4.0f);
  EXPECT_LT(lift.velocity().y, -1.0f);
}

TEST_F(BodyTest, MovePositionOfKinematicEndsThereWithVelocity) {
  Rigidbody& rb = crate("Door", {0, 0, 0});
  rb.isKinematic = true;
  steps(1);
  rb.movePosition({0.1f, 0, 0});
  steps(1);
  EXPECT_NEAR(rb.transform().position().x, 0.1f, 1e-6f);
  // 0.1 units covered in one 0.02 s step is 5 units/s.
  EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-3f);
}

TEST_F(BodyTest, ChildColliderMovesWithTheBody) {
  GameObject& car = world.createObject("Car");
  car.transform().setPosition({0, 10, 0});
  auto& rb = car.addComponent<Rigidbody>();
  GameObject& wheel = box("Wheel", {1, 9.5f, 0}, {0.5f, 0.5f, 0.5f}, false, &car);
  steps(25);
  const float dropped = 10 - car.transform().position().y;
  EXPECT_GT(dropped, 0.5f);
  // The car has no collider of its own, so the ray can only meet the wheel. The hit names the
  // wheel as its object but the parent's body as its rigidbody. The wheel's top starts at 9.5 +
  // 0.25 = 9.75 and must have sunk as far as the car.
  auto hit = physics.raycast({1, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(&hit->gameObject(), &wheel);
  EXPECT_EQ(hit->rigidbody, &rb);
  EXPECT_NEAR(hit->point.y, 9.75f - dropped, 0.02f);
}

// Uses a world of its own, because the fixture's world already has a physics system. The counts
// are read with no tick in between, so the constructor itself has to find the existing components.
TEST_F(BodyTest, SystemMadeAfterTheObjectsPicksThemUp) {
  World other;
  GameObject& o = other.createObject("Late");
  o.addComponent<SphereCollider>();
  o.addComponent<Rigidbody>();
  PhysicsSystem late(other);
  EXPECT_EQ(late.bodyCount(), 1);
  EXPECT_EQ(late.colliderCount(), 1);
  EXPECT_TRUE(o.getComponent<Collider>()->simulated());
  EXPECT_EQ(PhysicsSystem::of(other), &late);
}

// Non-finite input: one error line naming the object, the value ignored.
struct BadInputCase {
  // Also becomes the suffix of the generated test name, so it must be unique and hold only
  // characters valid there.
  const char* name;
  // Run once on a crate already resting on the ground.
  std::function<void(Rigidbody&)> apply;
  // Asked three steps after apply, so a value that is only refused during a step has been dealt
  // with by then.
  std::function<bool(Rigidbody&)> stillGood;
};

// Test names and ctest names show the case's name, not the parameter's raw bytes.
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public BodyTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, RefusedWithAnErrorNamingTheObject) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody& rb = crate("Crate", {0, 0.5f, 0});
  steps(5);
  // Created after the setup steps, so the line counts below cover only what the bad value causes.
  LogCapture log;
  GetParam().apply(rb);
  steps(3);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Crate")) << GetParam().name;
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(GetParam().stillGood(rb));
  steps(30);
  EXPECT_TRUE(rb.transform().position().isFinite());
  // A unit cube resting on ground whose top is at y = 0 has its centre at 0.5: the refused value
  // must not have disturbed it.
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(log.lines().size(), 1u);  // said once, not every step
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Cases that call a method check that the body's state stayed finite. Cases that write a field
// expect the earlier value back in it: mass 1, size one, centre zero. A new field case must
// therefore compare with what crate() sets up. MassNegative shows that a finite value can be
// refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadInputCase{"ForceNaN",
                     [](Rigidbody& rb) {
                       rb.addForce({kNaN, 0, 0});
                     },
                     [](Rigidbody& rb) { return rb.velocity().isFinite(); }},
        BadInputCase{"ImpulseInf",
                     [](Rigidbody& rb) {
                       rb.addForce({0, kInf, 0}, ForceMode::Impulse);
                     },
                     [](Rigidbody& rb) { return rb.velocity().isFinite(); }},
        BadInputCase{"VelocityNaN",
                     [](Rigidbody& rb) {
                       rb.setVelocity({0, kNaN, 0});
                     },
                     [](Rigidbody& rb) { return rb.velocity().isFinite(); }},
        BadInputCase{"MassNaN", [](Rigidbody& rb) { rb.mass = kNaN; },
                     [](Rigidbody& rb) { return rb.mass == 1.0f; }},
        BadInputCase{"MassNegative", [](Rigidbody& rb) { rb.mass = -3; },
                     [](Rigidbody& rb) { return rb.mass == 1.0f; }},
        BadInputCase{"BoxSizeNaN",
                     [](Rigidbody& rb) {
                       rb.gameObject().getComponent<BoxCollider>()->size = {1, kNaN, 1};
                     },
                     [](Rigidbody& rb) {
                       return rb.gameObject().getComponent<BoxCollider>()->size == Vec3::one();
                     }},
        BadInputCase{"CenterInf",
                     [](Rigidbody& rb) {
                       rb.gameObject().getComponent<BoxCollider>()->center = {kInf, 0, 0};
                     },
                     [](Rigidbody& rb) {
                       return rb.gameObject().getComponent<BoxCollider>()->center == Vec3::zero();
                     }},
        BadInputCase{"MovePositionNaN",
                     [](Rigidbody& rb) {
                       rb.movePosition({kNaN, 0, 0});
                     },
                     [](Rigidbody& rb) { return rb.transform().position().isFinite(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, NonFiniteTransformNeverReachesTheSimulation) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody& rb = crate("Crate", {0, 0.5f, 0});
  GameObject& wall = box("Wall", {5, 0, 0}, {1, 4, 4});
  steps(5);
  LogCapture log;
  rb.transform().setPosition({kNaN, 0, 0});
  wall.transform().setPosition({0, kInf, 0});
  // Three steps with both bad poses still give two lines in total, one for each object.
  steps(3);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Crate"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Wall"));
  EXPECT_EQ(log.lines().size(), 2u);
  // The wall is still where it was for ray casts; a finite pose is taken up again.
  auto hit = physics.raycast({0, 0, 0}, {1, 0, 0}, kInf, kAllLayers);
  ASSERT_TRUE(hit.has_value());
  // The wall is centred at x = 5 and 1 thick, so its near face is 4.5 from the origin. The
  // infinite length passed to the ray is valid, unlike an infinite position.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  rb.transform().setPosition({0, 3, 0});
  // Falling 2.5 units takes about 0.7 s, so 1.2 s leaves time to land and settle.
  steps(60);
  EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f);
}

TEST_F(BodyTest, SphereRadiusInfRefused) {
  GameObject& o = ball("Ball", {0, 0, 0}, 0.5f, false);
  LogCapture log;
  o.getComponent<SphereCollider>()->radius = kInf;
  steps(1);
  // The message has to identify the object, the component type and the field, as one object can
  // carry several components.
  EXPECT_TRUE(log.contains(LogLevel::Error, "Ball (SphereCollider) radius"));
  EXPECT_EQ(o.getComponent<SphereCollider>()->radius, 0.5f);
}

}  // namespace
}  // namespace lr::test
