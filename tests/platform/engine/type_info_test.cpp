/*
 * Checks that a field table leads to the real members of an object, for a plain record, a
 * component and a component with two polymorphic bases. Each type lists its fields in describe();
 * the test then looks them up by name and compares the addresses they yield with those of the
 * members themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/world.h"

namespace lr {
namespace {

struct Plain {
  LR_RECORD(Plain)
  int count = 1;
  std::string text = "x";
  double ratio = 2;
  static void describe(RecordBuilder<Plain>& r) {
    r.field("count", &Plain::count);
    r.field("text", &Plain::text);
    r.field("ratio", &Plain::ratio);
  }
};

class Unit : public Component {
  LR_COMPONENT(Unit)
  int health = 3;
  std::string label;
  static void describe(TypeBuilder<Unit>& t) {
    t.field("health", &Unit::health);
    t.field("label", &Unit::label);
  }
};

// A second polymorphic base, so fields of the derived type sit behind two table pointers.
struct Cargo {
  virtual ~Cargo() = default;
  float weight = 0;
};

class Truck : public Unit, public Cargo {
  LR_COMPONENT(Truck)
  std::vector<int> stops;
  Vec3 heading;
  static void describe(TypeBuilder<Truck>& t) {
    t.inherit<Unit>();
    // &Truck::weight has the type float Cargo::*, so the field type is spelled out and the pointer
    // can convert to one for Truck.
    t.field<float>("weight", &Truck::weight);  // a member of the second base
    t.field("stops", &Truck::stops);
    t.state("heading", &Truck::heading);
  }
};

TEST(FieldTable, EveryFieldIsReachedAtItsMember) {
  World world;
  Truck& truck = world.createObject("T").addComponent<Truck>();
  Plain plain;
  // A void* carries no type, so each owner pointer must be paired with the table of the type whose
  // self() made it.
  void* truckSelf = Truck::staticType().self(truck);
  void* unitSelf = Unit::staticType().self(truck);
  struct Case {
    const RecordDesc* desc;
    void* owner;
    std::string field;
    const void* member;
    // True for fields taken over through inherit(). weight is false although it lives in a base,
    // because Truck registers it itself.
    bool inherited;
  };
  const Case cases[] = {
      {&Truck::staticType().fields(), truckSelf, "health", &truck.health, true},
      {&Truck::staticType().fields(), truckSelf, "label", &truck.label, true},
      {&Truck::staticType().fields(), truckSelf, "weight", &truck.weight, false},
      {&Truck::staticType().fields(), truckSelf, "stops", &truck.stops, false},
      {&Truck::staticType().fields(), truckSelf, "heading", &truck.heading, false},
      {&Unit::staticType().fields(), unitSelf, "health", &truck.health, false},
      {&Unit::staticType().fields(), unitSelf, "label", &truck.label, false},
      {&Plain::describeRecord(), &plain, "count", &plain.count, false},
      {&Plain::describeRecord(), &plain, "text", &plain.text, false},
      {&Plain::describeRecord(), &plain, "ratio", &plain.ratio, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desc->name + "." + c.field);
    const FieldDesc* f = c.desc->find(c.field);
    ASSERT_NE(f, nullptr);
    // Both routes to a field, at() and access(), must agree on the address.
    EXPECT_EQ(f->at(c.owner), c.member);
    EXPECT_EQ(f->access(c.owner), c.member);
#if defined(__GXX_ABI_VERSION)
    // Own members are reached by offset here, without a call; inherited ones through access.
    EXPECT_EQ(f->offset == FieldDesc::kNoOffset, c.inherited);
#endif
  }
}

}  // namespace
}  // namespace lr
