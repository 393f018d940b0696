// Authoring checks reported for the scene checker.

#include "platform/physics/validate.h"

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace lr::test {
namespace {

// Bodies and colliders are paired through the hierarchy: Car has no collider of its own but takes
// the one on its child Body, while Trailer, also below Car, needs its own because it carries a
// Rigidbody.
TEST(PhysicsValidate, ReportsBodyWithoutColliderAndZeroSizeColliders) {
  World world;  // no physics system needed to check
  GameObject& root = world.createObject("Level");
  GameObject& bare = world.createObject("Bare", &root);
  bare.addComponent<Rigidbody>();
  GameObject& car = world.createObject("Car", &root);
  car.addComponent<Rigidbody>();
  world.createObject("Body", &car).addComponent<BoxCollider>();  // collider below: fine
  GameObject& trailer = world.createObject("Trailer", &car);
  trailer.addComponent<Rigidbody>();  // its own body: the car's collider is not its
  GameObject& flat = world.createObject("Flat", &root);
  // One zero extent is enough for a report; x and z stay 1.
  flat.addComponent<BoxCollider>().size = {1, 0, 1};
  GameObject& dot = world.createObject("Dot", &root);
  dot.addComponent<SphereCollider>().radius = 0;
  GameObject& squashed = world.createObject("Squashed", &root);
  // The collider keeps its default size here, so the zero can only come from the transform's y
  // scale.
  squashed.transform().setLocalScale({1, 0, 1});
  squashed.addComponent<BoxCollider>();
  GameObject& pill = world.createObject("Pill", &root);
  pill.addComponent<CapsuleCollider>().height = 0;  // a sphere: fine
  GameObject& hidden = world.createObject("Hidden", &root);
  hidden.addComponent<SphereCollider>().radius = 0;
  // Inactive objects are expected in the list as well.
  hidden.setActive(false);

  // The vectors compare element by element, so the expected reports must stay in the order in
  // which the objects are created above.
  EXPECT_EQ(validatePhysics(root), (std::vector<std::string>{
                                       "Level/Bare (Rigidbody): body without a collider",
                                       "Level/Car/Trailer (Rigidbody): body without a collider",
                                       "Level/Flat (BoxCollider): zero-size collider",
                                       "Level/Dot (SphereCollider): zero-size collider",
                                       "Level/Squashed (BoxCollider): zero-size collider",
                                       "Level/Hidden (SphereCollider): zero-size collider",
                                   }));
}

// Neither a collider without a body nor a body with its collider on the same object is reported,
// and the default collider sizes count as non-zero.
TEST(PhysicsValidate, CleanSceneHasNoReports) {
  World world;
  GameObject& root = world.createObject("Level");
  root.addComponent<BoxCollider>();
  GameObject& ball = world.createObject("Ball", &root);
  ball.addComponent<SphereCollider>();
  ball.addComponent<Rigidbody>();
  EXPECT_TRUE(validatePhysics(root).empty());
}

}  // namespace
}  // namespace lr::test
