/*
 * Supplies the component types that the scene tests load, and the registry through which a loader
 * finds them by name. Each type lists its members in describe(), and the strings given there are
 * the names scene files use. Bindings in a button can call the methods of a target, and a ticker
 * leaves its activity in shared counters, which outlive the scene and its objects.
 */
#pragma once
// Components and records with one field of every kind scene files carry.

#include <string>
#include <vector>

#include "platform/engine/binding.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/world.h"

namespace lr::test {

// Crazy is 5 and not 2, so code that mixes up an enumerator's position with its value gives a
// visibly wrong result.
enum class Mode { Easy = 0, Hard = 1, Crazy = 5 };
// The pointer is never read; its type alone selects this overload for Mode.
inline const EnumDesc& describeEnum(Mode*) {
  static const EnumDesc d{"Mode", {{"Easy", 0}, {"Hard", 1}, {"Crazy", 5}}};
  return d;
}

// A receiver for bindings: its methods take no argument, one int, float, string or object, or two
// arguments, and each leaves a trace in a member that a test can read.
class Target : public Component {
  LR_COMPONENT(Target)
  int Hits = 0;
  // -1 is no value of Mode, so "never called" differs from a call with Easy, which is 0.
  int SelectedMode = -1;
  float Volume = 0;
  std::string Caption;
  Ref<GameObject> Focused;
  void Hit() { ++Hits; }
  void SelectMode(int mode) { SelectedMode = mode; }
  void SetVolume(float v) { Volume = v; }
  void SetCaption(std::string text) { Caption = std::move(text); }
  void Focus(GameObject* o) { Focused = o; }
  void Aim(float volume, GameObject* o) {
    Volume = volume;
    Focused = o;
  }
  static void describe(TypeBuilder<Target>& t) {
    // Hits is the one member offered as a field; the others change through the methods below.
    t.field("Hits", &Target::Hits);
    t.method("Hit", &Target::Hit);
    t.method("SelectMode", &Target::SelectMode);
    t.method("SetVolume", &Target::SetVolume);
    t.method("SetCaption", &Target::SetCaption);
    t.method("Focus", &Target::Focus);
    t.method("Aim", &Target::Aim);
  }
};

class SpecialTarget : public Target {
  LR_COMPONENT(SpecialTarget)
  int Bonus = 0;
  static void describe(TypeBuilder<SpecialTarget>& t) {
    // Takes over what Target describes, so Hits and the methods are available here beside Bonus.
    t.inherit<Target>();
    t.field("Bonus", &SpecialTarget::Bonus);
  }
};

struct Reward_Info {
  LR_RECORD(Reward_Info)
  int Amount = 0;
  Mode Kind = Mode::Easy;
  Ref<GameObject> Marker;
  static void describe(RecordBuilder<Reward_Info>& r) {
    r.field("Amount", &Reward_Info::Amount);
    r.field("Kind", &Reward_Info::Kind);
    r.field("Marker", &Reward_Info::Marker);
  }
};

// Records inside records: Everything holds a list of these, and each holds its own list of
// rewards, so arrays are tested two levels deep.
struct Level_Data {
  LR_RECORD(Level_Data)
  Ref<GameObject> LevelObject;
  bool isTimeBased = false;
  int Minutes = 0;
  std::vector<Reward_Info> Rewards;
  static void describe(RecordBuilder<Level_Data>& r) {
    r.field("LevelObject", &Level_Data::LevelObject);
    r.field("isTimeBased", &Level_Data::isTimeBased);
    r.field("Minutes", &Level_Data::Minutes);
    r.field("Rewards", &Level_Data::Rewards);
  }
};

// Several defaults are not zero, such as Count 3, Speed 1.5 and Label "default", so a field left
// out of a scene can be told from one that was cleared. A new member must also be added to
// describe(), or scene files cannot set it.
class Everything : public Component {
  LR_COMPONENT(Everything)
  bool Flag = false;
  int Count = 3;
  float Speed = 1.5f;
  double Precise = 0.25;
  std::string Label = "default";
  Mode Difficulty = Mode::Easy;
  Vec2 Size{1, 1};
  Vec3 Offset{0, 0, 0};
  Quat Turn;
  Color Tint = Color::white();
  Ref<GameObject> Other;
  Ref<Target> Aim;
  std::vector<int> Numbers;
  std::vector<Level_Data> Levels;
  std::vector<Binding> Actions;
  int Frames = 0;  // run-time state
  static void describe(TypeBuilder<Everything>& t) {
    t.field("Flag", &Everything::Flag);
    t.field("Count", &Everything::Count);
    t.field("Speed", &Everything::Speed);
    t.field("Precise", &Everything::Precise);
    t.field("Label", &Everything::Label);
    t.field("Difficulty", &Everything::Difficulty);
    t.field("Size", &Everything::Size);
    t.field("Offset", &Everything::Offset);
    t.field("Turn", &Everything::Turn);
    t.field("Tint", &Everything::Tint);
    t.field("Other", &Everything::Other);
    t.field("Aim", &Everything::Aim);
    t.field("Numbers", &Everything::Numbers);
    t.field("Levels", &Everything::Levels);
    t.field("Actions", &Everything::Actions);
    // Registered as state and not as a field, which keeps it apart from the values a scene file
    // carries.
    t.state("Frames", &Everything::Frames);
  }
};

// A control: calls its bindings when pressed.
class TestButton : public Component {
  LR_COMPONENT(TestButton)
  std::vector<Binding> onClick;
  void press() {
    // Bindings run in list order, and an empty list does nothing. A called method must not add to
    // or remove from onClick, since that would invalidate the loop's iterators.
    for (const Binding& b : onClick) b.call();
  }
  static void describe(TypeBuilder<TestButton>& t) { t.field("onClick", &TestButton::onClick); }
};

// Counts timed calls and routine steps while it lives; awake counts instances.
struct Counters {
  int ticks = 0;
  int routineSteps = 0;
  int awakes = 0;
};
// One object for the whole program, even when several source files include this header. It is not
// reset between tests, so a test that compares counts must clear it first.
inline Counters& counters() {
  static Counters c;
  return c;
}

class Ticker : public Component {
  LR_COMPONENT(Ticker)
  void awake() override { ++counters().awakes; }
  void start() override {
    // The call is looked up by name, so this string must match the one registered in describe().
    // The first call comes after 0.1 s, then one follows every 0.1 s.
    invokeRepeating("Tick", 0.1, 0.1);
    startRoutine(Loop());
  }
  void Tick() { ++counters().ticks; }
  Routine Loop() {
    for (;;) {
      // The wait comes before the count, so the first step is counted after 0.1 s. It also hands
      // control back on each pass; without it this endless loop would never return to the frame.
      co_await wait(0.1);
      ++counters().routineSteps;
    }
  }
  static void describe(TypeBuilder<Ticker>& t) { t.method("Tick", &Ticker::Tick); }
};

inline void registerTestComponents(ComponentRegistry& r) {
  r.add<Target>();
  r.add<SpecialTarget>();
  r.add<Everything>();
  r.add<TestButton>();
  r.add<Ticker>();
}

// One registry of the test components, shared by the tests, the benchmark and the fuzzer.
inline const ComponentRegistry& testRegistry() {
  // Built on the first call and constant afterwards, so loaders can share the reference for the
  // rest of the program.
  static const ComponentRegistry r = [] {
    ComponentRegistry reg;
    registerTestComponents(reg);
    return reg;
  }();
  return r;
}

}  // namespace lr::test
