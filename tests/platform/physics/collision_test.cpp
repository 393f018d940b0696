// Collision enter: once per contact start, on both sides, with the contact's geometry.

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace lr::test {
namespace {

// Each scene is built through the fixture, stepped, and judged by the notes its recorders left in
// the shared journal. Recorders go on before the stepping, since an object without one leaves no
// notes. Comparing a full list of notes makes a repeated or stray event fail as surely as a
// missing one. Resting heights follow from a ground box whose top lies at y = 0.
class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, OneEnterPerContactStartOnBothSides) {
  GameObject& ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  record(ground);
  GameObject& crate = world.createObject("Crate");
  crate.transform().setPosition({0, 2, 0});
  crate.addComponent<BoxCollider>();
  crate.addComponent<Rigidbody>();
  record(crate);

  // 200 steps are 4 s and the 1.5 unit fall takes about 0.55 s, which leaves over 3 s of resting
  // contact that must add no further note.
  steps(200);  // falls, lands, comes to rest (and sleeps)
  EXPECT_EQ(notesOf("Crate"), (std::vector<std::string>{"collision:Ground"}));
  EXPECT_EQ(notesOf("Ground"), (std::vector<std::string>{"collision:Crate"}));
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);

  // Points into the journal's vector, which may reallocate when a note is added, so landing and c
  // are read before the world is stepped again.
  const PhysicsNote* landing = nullptr;
  for (const PhysicsNote& n : physicsJournal())
    if (n.receiver == "Crate") landing = &n;
  ASSERT_NE(landing, nullptr);
  const Collision& c = landing->collision;
  EXPECT_EQ(c.collider, ground.getComponent<Collider>());
  EXPECT_EQ(c.thisCollider, crate.getComponent<Collider>());
  EXPECT_EQ(&c.gameObject(), &ground);
  // rigidbody() speaks for the other side, and the ground has none.
  EXPECT_EQ(c.rigidbody(), nullptr);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
  EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
  // Fell 1.5 units: about 5.4 units/s, the ground's velocity minus the crate's points up.
  EXPECT_GT(c.relativeVelocity.y, 4.5f);
  EXPECT_LT(c.relativeVelocity.y, 6.0f);

  // Lifted and dropped again: a new contact, a new enter.
  crate.transform().setPosition({0, 2, 0});
  steps(200);
  EXPECT_EQ(count("Crate", "collision"), 2);
  EXPECT_EQ(count("Ground", "collision"), 2);
}

TEST_F(CollisionTest, StackOfTwoReportsEachPairOnce) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  for (int i = 0; i < 2; ++i) {
    GameObject& c = world.createObject(i == 0 ? "Low" : "High");
    // Low spans 0.1 to 1.1 and High 1.3 to 2.3, so gaps below and between them make both contacts
    // start during the run.
    c.transform().setPosition({0, 0.6f + 1.2f * i, 0});
    c.addComponent<BoxCollider>();
    c.addComponent<Rigidbody>();
    record(c);
  }
  steps(150);
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(notesOf("Low")),
            (std::vector<std::string>{"collision:Ground", "collision:High"}));
  EXPECT_EQ(notesOf("High"), (std::vector<std::string>{"collision:Low"}));
}

TEST_F(CollisionTest, ProjectileDestroyedOnFirstContactHearsOnlyThatOne) {
  // Flies into two touching walls at once; destroys itself in its first callback.
  record(box("WallA", {0, 0.6f, 3}, {4, 1, 1}));
  // The walls leave a gap of 0.2 around y = 0 and the ball is 0.6 wide, so it meets both edges in
  // the same step.
  record(box("WallB", {0, -0.6f, 3}, {4, 1, 1}));
  GameObject& shot = ball("Shot", {0, 0, 0}, 0.3f, false);
  shot.getComponent<Rigidbody>()->setVelocity({0, 0, 20});
  record(shot).react = [](EventRecorder& self, const std::string&) {
    self.world().destroy(self.gameObject());
  };
  steps(20);
  EXPECT_EQ(count("Shot", "collision"), 1);
  EXPECT_EQ(count("WallA", "collision") + count("WallB", "collision"), 2);
  EXPECT_EQ(world.find("Shot"), nullptr);
  // The walls have no Rigidbody, so the shot's was the only body.
  EXPECT_EQ(physics.bodyCount(), 0);
}

TEST_F(CollisionTest, KinematicAgainstStaticIsNoCollision) {
  record(box("Ground", {0, -0.5f, 0}, {20, 1, 20}));
  GameObject& lift = box("Lift", {0, 0.2f, 0}, {1, 1, 1});  // overlaps the ground
  lift.addComponent<Rigidbody>().isKinematic = true;
  steps(10);
  EXPECT_TRUE(physicsJournal().empty());
}

TEST_F(CollisionTest, IgnoredLayersPassThrough) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  // Set as (0, 8) and read back below as (8, 0): the order of the pair does not matter.
  physics.ignoreLayerCollision(0, 8);
  GameObject& ghost = ball("Ghost", {-2, 1, 0}, 0.5f);
  ghost.setLayer(8);
  GameObject& solid = ball("Solid", {2, 1, 0}, 0.5f);
  solid.setLayer(9);
  record(ghost);
  record(solid);
  steps(100);
  EXPECT_LT(ghost.transform().position().y, -5.0f);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(notesOf("Ghost").empty());
  EXPECT_EQ(notesOf("Solid"), (std::vector<std::string>{"collision:Ground"}));
  EXPECT_TRUE(physics.getIgnoreLayerCollision(8, 0));
  EXPECT_FALSE(physics.getIgnoreLayerCollision(9, 0));
}

// A shot moved by its transform 3 m a step (150 m/s at 50 steps a second) across walls 0.2 m
// thick: a continuous one stops in the first wall its way meets and both sides hear the
// contact; one without it jumps over them. An ignored layer and a trigger do not stop it.
TEST_F(CollisionTest, ContinuousBodiesMovedByGameCodeStopAtTheFirstSolidInTheWay) {
  struct Case {
    const char* what;
    bool continuous;
    bool wallOnIgnoredLayer;
    const char* stoppedBy;  // nullptr: flies through everything
  };
  const Case cases[] = {
      {"continuous", true, false, "Wall"},
      {"discrete", false, false, nullptr},
      {"continuous, wall's layer ignored", true, true, "Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    physicsJournal().clear();
    GameObject& wall = box("Wall", {0, 0, 10.5f}, {4, 4, 0.2f});
    GameObject& gate = box("Gate", {0, 0, 7.5f}, {4, 4, 0.2f}, true);
    GameObject& back = box("Back", {0, 0, 16.5f}, {4, 4, 0.2f});
    if (c.wallOnIgnoredLayer) {
      wall.setLayer(9);
      physics.ignoreLayerCollision(0, 9);
    }
    record(wall);
    record(back);
    GameObject& shot = ball("Shot", {0, 0, 0}, 0.2f, false);
    shot.getComponent<Rigidbody>()->continuous = c.continuous;
    record(shot).react = [](EventRecorder& self, const std::string& what) {
      if (what.rfind("collision", 0) == 0) self.world().destroy(self.gameObject());
    };
    const Ref<GameObject> alive = &shot;
    for (int i = 1; i <= 8 && alive.alive(); ++i) {
      shot.transform().setPosition({0, 0, 3.0f * static_cast<float>(i)});
      steps(1);
    }
    if (c.stoppedBy) {
      EXPECT_EQ(notesOf("Shot"),
                (std::vector<std::string>{std::string("collision:") + c.stoppedBy}));
      EXPECT_EQ(notesOf(c.stoppedBy), (std::vector<std::string>{"collision:Shot"}));
      EXPECT_FALSE(alive.alive());
    } else {
      EXPECT_TRUE(notesOf("Shot").empty());
      EXPECT_TRUE(alive.alive());
    }
    for (GameObject* o : {&wall, &gate, &back, alive.get()})
      if (o) world.destroy(*o);
    steps(1);
    physics.ignoreLayerCollision(0, 9, false);
  }
}

}  // namespace
}  // namespace lr::test
