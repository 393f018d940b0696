/*
 * Takes scene JSON through the loader and back: parse gives a file or an error, build makes
 * objects from that file and returns reports, and the dump functions write objects out as JSON
 * again. Tests on the good assets start with loadFirst, which fails on any report, and then look
 * at the objects in the fixture's world. The parameterised cases each load a scene with one
 * mistake and expect one report while the rest is built. The last tests leave the loader out and
 * call the field functions directly on values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/engine/log.h"
#include "platform/scene/field_json.h"
#include "scene_test_support.h"

namespace lr::test {
namespace {

// Two JSON trees equal up to float rounding (quaternions are renormalised on load).
void expectSameJson(const Json& a, const Json& b, const std::string& where = "$") {
  // Numbers are handled before the type check, so two numbers are judged by value alone, to within
  // 1e-5, even if one is written as a whole number and the other is not.
  if (a.isNumber() && b.isNumber()) {
    EXPECT_NEAR(a.asDouble(), b.asDouble(), 1e-5) << where;
    return;
  }
  // A fatal check ends only this call, not the callers above it, so the remaining members are
  // still compared. `where` grows on the way down, for example to $[0].name, and tells which value
  // differs.
  ASSERT_EQ(a.type(), b.type()) << where;
  if (a.isObject()) {
    ASSERT_EQ(a.size(), b.size()) << where << ": " << a.dump() << " vs " << b.dump();
    // With equal sizes, finding each key of `a` in `b` is enough to show that both objects have
    // the same keys.
    for (const Json::Member& m : a.members()) {
      ASSERT_TRUE(b.contains(m.key)) << where << "." << m.key;
      expectSameJson(m.value, b[m.key], where + "." + m.key);
    }
  } else if (a.isArray()) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (size_t i = 0; i < a.size(); ++i)
      expectSameJson(a[i], b[i], where + "[" + std::to_string(i) + "]");
  } else {
    // Strings, booleans and null must match exactly.
    EXPECT_EQ(a, b) << where;
  }
}

// Holds a world and a loader over the good assets. googletest makes a new fixture for each test,
// so objects that one test creates or destroys are not seen by the next.
class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() : loader(testRegistry(), Resources(goodAssets())) {}
  World world;
  SceneLoader loader;

  GameObject& at(std::string_view path) {
    GameObject* o = world.activeScene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Loads First.json into the active scene and treats any report as a failure, so the tests that
  // call it start from a scene known to have loaded without problems.
  SceneLoader::LoadResult loadFirst() {
    auto r = loader.loadInto("scenes/First.json", world.activeScene(), world);
    EXPECT_TRUE(r.loaded) << r.error;
    for (const auto& rep : r.reports) ADD_FAILURE() << "unexpected report: " << rep.text();
    return r;
  }
};

TEST_F(SceneLoaderTest, LoadsEveryFieldKindAndTheObjectTree) {
  loadFirst();
  GameObject& w = at("World");
  EXPECT_EQ(w.tag(), "Level");
  EXPECT_EQ(w.layer(), 3);
  EXPECT_EQ(w.transform().localPosition(), (Vec3{1, 2, 3}));
  // Rotations are compared by the angle between them, since turning Euler angles into a quaternion
  // rounds; the positions and scales are small whole numbers and compare exactly.
  EXPECT_LT(angle(w.transform().localRotation(), Quat::euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(w.transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(at("World/Hidden").activeSelf());

  auto* e = w.getComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Flag);
  EXPECT_EQ(e->Count, 7);
  EXPECT_FLOAT_EQ(e->Speed, 2.5f);
  EXPECT_DOUBLE_EQ(e->Precise, 0.125);
  EXPECT_EQ(e->Label, "hello");
  EXPECT_EQ(e->Difficulty, Mode::Crazy);
  EXPECT_EQ(e->Size, (Vec2{3, 4}));
  EXPECT_EQ(e->Offset, (Vec3{1, 0, -1}));
  EXPECT_LT(angle(e->Turn, Quat::euler(0, 0, 90)), 0.01f);
  EXPECT_FLOAT_EQ(e->Tint.r, 1.0f);
  EXPECT_FLOAT_EQ(e->Tint.g, 0.0f);
  // 128 of 255 is about 0.50196, so an alpha rounded to 0.5 would fall outside the tolerance.
  EXPECT_NEAR(e->Tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(e->Numbers, (std::vector<int>{1, 2, 3}));
  // The size checks are fatal because the lines after them index into the lists.
  ASSERT_EQ(e->Levels.size(), 1u);
  EXPECT_TRUE(e->Levels[0].isTimeBased);
  EXPECT_EQ(e->Levels[0].Minutes, 2);
  ASSERT_EQ(e->Levels[0].Rewards.size(), 1u);
  EXPECT_EQ(e->Levels[0].Rewards[0].Amount, 500);
  EXPECT_EQ(e->Levels[0].Rewards[0].Kind, Mode::Hard) << "enum by number";
}

// References are compared by address, not by name: both coins have a child called Glow, and only
// the address shows which of the two a reference leads to.
TEST_F(SceneLoaderTest, ReferencesResolveAcrossTheTreeAndIntoTemplates) {
  loadFirst();
  auto* e = at("World").getComponent<Everything>();
  // Into a template instance placed later in the file, and into a nested record.
  EXPECT_EQ(e->Other.get(), &at("Coins/Coin2/Glow"));
  EXPECT_EQ(e->Aim.get(), at("World/Goal").getComponent<Target>());
  EXPECT_EQ(e->Levels[0].LevelObject.get(), &at("World/Goal"));
  EXPECT_EQ(e->Levels[0].Rewards[0].Marker.get(), &at("Coins/Coin1"));

  // A template's own references are relative to its instance: each coin sees its own glow.
  auto* coin1 = at("Coins/Coin1").getComponent<Everything>();
  auto* coin2 = at("Coins/Coin2").getComponent<Everything>();
  EXPECT_EQ(coin1->Other.get(), &at("Coins/Coin1/Glow"));
  EXPECT_EQ(coin2->Other.get(), &at("Coins/Coin2/Glow"));
  EXPECT_EQ(coin1->Label, "coin");
  EXPECT_EQ(coin1->Count, 3) << "template default";
  EXPECT_EQ(coin2->Count, 9) << "field override";
  EXPECT_TRUE(at("Coins/Coin1/Glow").activeSelf());
  EXPECT_FALSE(at("Coins/Coin2/Glow").activeSelf()) << "active override";
  EXPECT_EQ(at("Coins/Coin2").transform().localPosition(), (Vec3{2, 0, 0}));

  // Shared template file: a derived component by explicit type, and a scene-absolute path.
  auto* crate = at("Coins/Crate1").getComponent<Everything>();
  ASSERT_NE(crate, nullptr);
  // The lid is fetched as SpecialTarget while Aim refers to a Target, so this also checks that a
  // reference to the base type accepts a derived component.
  auto* lid = at("Coins/Crate1/Lid").getComponent<SpecialTarget>();
  EXPECT_EQ(crate->Aim.get(), lid);
  EXPECT_EQ(lid->Bonus, 4);
  EXPECT_EQ(crate->Other.get(), &at("World/Goal"));
}

// Loads, dumps, loads the dump into a second world and dumps again. The two dumps are compared as
// JSON trees and not as text, because renormalised quaternions may differ in their last digits.
TEST_F(SceneLoaderTest, LoadDumpLoadRoundTrip) {
  loadFirst();
  const std::string first = dumpScene(world.activeScene());
  // The name given here labels reports and errors; the text itself comes from memory.
  ParseResult parsed = loader.parse(first, "dump.json");
  ASSERT_TRUE(parsed.file) << parsed.error;
  World second;
  auto reports = loader.build(parsed.file, second.activeScene(), second);
  for (const auto& r : reports) ADD_FAILURE() << r.text();
  const std::string again = dumpScene(second.activeScene());
  const Json a = Json::parse(first).value(), b = Json::parse(again).value();
  expectSameJson(a["objects"], b["objects"]);
  // The dump carries what was loaded, references as paths.
  const Json& world0 = a["objects"][0];
  EXPECT_EQ(world0["name"], "World");
  EXPECT_EQ(world0["components"][0]["fields"]["Other"], "Coins/Coin2/Glow");
  EXPECT_EQ(world0["components"][0]["fields"]["Difficulty"], "Crazy");
  EXPECT_FALSE(world0["components"][0]["fields"].contains("Frames")) << "run-time state";
  auto* rebuilt = second.activeScene().find("World")->getComponent<Everything>();
  // Both references must lead into the second world; a pointer left over from the first would fail
  // here.
  EXPECT_EQ(rebuilt->Other.get(), second.activeScene().find("Coins/Coin2/Glow"));
  EXPECT_EQ(rebuilt->Actions[0].target.get(), second.activeScene().find("World/Goal"));
}

// dumpObject writes run-time fields that dumpScene leaves out, so the Frames value set by hand has
// to appear. The object is the root of this dump, with no "objects" list around it.
TEST_F(SceneLoaderTest, ObjectDumpIncludesRunTimeState) {
  loadFirst();
  at("World").getComponent<Everything>()->Frames = 42;
  const Json j = Json::parse(dumpObject(at("World"))).value();
  EXPECT_EQ(j["components"][0]["fields"]["Frames"], 42);
}

TEST_F(SceneLoaderTest, BindingCallsTheMethodWithItsArgument) {
  loadFirst();
  auto* e = at("World").getComponent<Everything>();
  auto* goal = at("World/Goal").getComponent<Target>();
  ASSERT_EQ(e->Actions.size(), 1u);
  // The starting value is -1, so the 2 found after the call can only have come from the binding.
  EXPECT_EQ(goal->SelectedMode, -1);
  EXPECT_TRUE(e->Actions[0].call());
  EXPECT_EQ(goal->SelectedMode, 2);
}

// One press runs five bindings: without an argument and with a float, a string, an object and an
// int. Each changes a different field of Target, so one that fails or gets the wrong argument
// shows up in its own check. The last also names its component, while the others are found by
// method name alone.
TEST_F(SceneLoaderTest, BindingsOfEveryArgumentKindFromSceneData) {
  auto parsed = loader.parse(R"({"objects": [
      {"name": "T", "components": [{"type": "Target"}]},
      {"name": "B", "components": [{"type": "TestButton", "fields": {"onClick": [
          {"target": "T", "method": "Hit"},
          {"target": "T", "method": "SetVolume", "arg": 0.5},
          {"target": "T", "method": "SetCaption", "arg": "Go"},
          {"target": "T", "method": "Focus", "arg": {"object": "B"}},
          {"target": "T", "component": "Target", "method": "SelectMode", "arg": 4}]}}]}]})",
                             "bindings.json");
  ASSERT_TRUE(parsed.file);
  auto reports = loader.build(parsed.file, world.activeScene(), world);
  for (const auto& r : reports) ADD_FAILURE() << r.text();
  at("B").getComponent<TestButton>()->press();
  auto* t = at("T").getComponent<Target>();
  EXPECT_EQ(t->Hits, 1);
  EXPECT_FLOAT_EQ(t->Volume, 0.5f);
  EXPECT_EQ(t->Caption, "Go");
  // The object argument is written as a path and must arrive as the object itself, here the one
  // that holds the button.
  EXPECT_EQ(t->Focused.get(), &at("B"));
  EXPECT_EQ(t->SelectedMode, 4);
}

TEST_F(SceneLoaderTest, BindingToADestroyedTargetFailsLoudly) {
  loadFirst();
  auto* e = at("World").getComponent<Everything>();
  // Only the goal is destroyed. The component holding the binding sits on its parent World and
  // stays usable, and the binding still knows the path for its message.
  world.destroy(at("World/Goal"));
  LogCapture log;
  EXPECT_FALSE(e->Actions[0].call());
  EXPECT_TRUE(
      log.contains(LogLevel::Error, "Binding SelectMode: target World/Goal does not exist"));
}

// Covers a placement under a parent with a rotation, a placement with neither, and an unknown
// template.
TEST_F(SceneLoaderTest, InstantiateTemplatesFromCodeAtAPose) {
  loadFirst();
  counters() = {};
  GameObject* parent = &at("Coins");
  GameObject* a = lr::instantiate("Coin", {5, 0, 0}, Quat::euler(0, 45, 0), parent);
  GameObject* b = lr::instantiate("Crate", {0, 0, 7});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->parent(), parent);
  // Reads position() and rotation() rather than the local values, so the requested pose must also
  // hold beneath a parent.
  EXPECT_LT(distance(a->transform().position(), Vec3{5, 0, 0}), 1e-4f);
  EXPECT_LT(angle(a->transform().rotation(), Quat::euler(0, 45, 0)), 0.01f);
  EXPECT_EQ(a->getComponent<Everything>()->Other.get(), a->find("Glow"))
      << "the new instance's references point into itself";
  // Without a parent the instance becomes a top-level object of the active scene.
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(b->scene(), &world.activeScene());
  // The path inside Crate is scene-absolute, so an instance made from code finds the same goal as
  // the crate loaded with the scene.
  EXPECT_EQ(b->getComponent<Everything>()->Other.get(), &at("World/Goal"));

  LogCapture log;
  // An unknown template gives null and a single error line; the caller has to check the result.
  EXPECT_EQ(lr::instantiate("NoSuchTemplate", {}, Quat::identity()), nullptr);
  EXPECT_TRUE(
      log.contains(LogLevel::Error, "Template NoSuchTemplate not placed: unknown template"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SceneLoaderTest, InstantiatedComponentsAreAwake) {
  // The counters are shared by all tests, so they are cleared before anything here can raise them.
  counters() = {};
  ScratchAssets assets;
  assets.write("templates/Clock.json", R"({"components": [{"type": "Ticker"}]})");
  // Clock exists only in the scratch assets, so the call below has to reach this loader and not
  // the fixture's, although it names neither.
  SceneLoader local(testRegistry(), Resources(assets.root()));
  GameObject* o = lr::instantiate("Clock", {}, Quat::identity());
  ASSERT_NE(o, nullptr);
  // The template file gives no name, so the instance is called after the template.
  EXPECT_EQ(o->name(), "Clock");
  // Read before the first tick: the component is already awake when instantiate returns.
  EXPECT_EQ(counters().awakes, 1);
  world.tick(0.05);
  world.tick(0.1);
  EXPECT_EQ(counters().ticks, 1) << "started once: one repeating call, due at 0.15 s";
  EXPECT_EQ(counters().routineSteps, 1);
}

// ---- reports ----------------------------------------------------------------------------------

struct ReportCase {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits and underscores.
  const char* name;
  // Needs top-level objects named A and B, since the test looks both up after the build.
  const char* scene;
  const char* report;  // the whole report text
};

// Test names and ctest names show the case's name, not the parameter's raw bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the fixture above, so each case gets a world and a loader of its own.
class LoadReportTest : public SceneLoaderTest, public ::testing::WithParamInterface<ReportCase> {};

// Each case has valid JSON syntax but one mistake in its content. The report must reach the caller
// and the log, and the load must go on past it.
TEST_P(LoadReportTest, ReportedOnceAndTheDefaultStays) {
  const ReportCase& c = GetParam();
  // Starts before the first build and lasts to the end, so the counts below cover both builds.
  LogCapture log;
  auto parsed = loader.parse(c.scene, "case.json");
  ASSERT_TRUE(parsed.file) << parsed.error;
  auto reports = loader.build(parsed.file, world.activeScene(), world);
  // The lambda runs only when the count is wrong, and then lists the reports that did come.
  ASSERT_EQ(reports.size(), 1u) << [&] {
    std::string all;
    for (auto& r : reports) all += r.text() + "\n";
    return all;
  }();
  EXPECT_EQ(reports[0].text(), c.report);
  EXPECT_EQ(log.count(c.report), 1u) << "logged once";
  EXPECT_TRUE(log.contains(LogLevel::Warning, c.report));
  // The rest of the scene is there and the broken field kept its default.
  GameObject* obj = world.activeScene().find("A");
  ASSERT_NE(obj, nullptr);
  // Some cases give A no Everything, such as the unknown component or the bad layer, so the
  // defaults are checked only where there is one.
  if (auto* e = obj->getComponent<Everything>()) {
    // A newly made component supplies the expected values, so changing a default in Everything
    // needs no change here.
    const Everything defaults;
    EXPECT_EQ(e->Count, defaults.Count);
    EXPECT_EQ(e->Difficulty, defaults.Difficulty);
    EXPECT_EQ(e->Label, defaults.Label);
    EXPECT_FALSE(e->Other.alive());
    EXPECT_FALSE(e->Aim.alive());
    EXPECT_EQ(e->Frames, 0);
  }
  // B stands after A in the scenes, so finding it shows that the build continued after a problem
  // in A.
  EXPECT_NE(world.activeScene().find("B"), nullptr);
  // Building again reports again (to the caller) but logs nothing new.
  World other;
  // Uses a second world because building into the first would put two objects named A and two
  // named B side by side, and paths through them would match several objects. The loader stays the
  // same, as it is the one that remembers what was logged.
  auto again = loader.build(parsed.file, other.activeScene(), other);
  EXPECT_EQ(again.size(), 1u);
  EXPECT_EQ(log.count(c.report), 1u);
}

// `fields` must be a string literal, since it is joined to its neighbours at compile time. The
// scene around it serves the cases: B has two children named C, which makes B/C ambiguous, and a
// Target for the bindings to call, while A has no Target.
#define EV(fields)                                                                        \
  R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": )" fields \
  R"(}]}, {"name": "B", "children": [{"name": "C"}, {"name": "C"}], "components": [{"type": "Target"}]}]})"

// Field paths count from 0: in NestedRecordField the bad value sits in the second level's first
// reward, hence Levels[1].Rewards[0].Amount. A mistake in a template's own content is reported
// against the template, once for T1 and T2 together, while one in an override or an added child is
// reported against the placed object under its new name. The function at the end makes each case's
// name the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadReportTest,
    ::testing::Values(
        ReportCase{
            "UnknownComponent",
            R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B"}]})",
            R"(case.json: object "A", component Nope: unknown component type)"},
        ReportCase{"UnknownField", EV(R"({"Cuont": 5})"),
                   R"(case.json: object "A", component Everything, field "Cuont": unknown field)"},
        ReportCase{
            "WrongType", EV(R"({"Count": "five"})"),
            R"(case.json: object "A", component Everything, field "Count": wrong type: expected int, found string "five")"},
        ReportCase{
            "FractionForInt", EV(R"({"Count": 2.5})"),
            R"(case.json: object "A", component Everything, field "Count": wrong type: expected int, found number 2.5)"},
        ReportCase{
            "BadEnumName", EV(R"({"Difficulty": "Insane"})"),
            R"(case.json: object "A", component Everything, field "Difficulty": bad enum name "Insane" for Mode)"},
        ReportCase{
            "BadEnumNumber", EV(R"({"Difficulty": 3})"),
            R"(case.json: object "A", component Everything, field "Difficulty": bad enum value 3 for Mode)"},
        ReportCase{
            "RunTimeState", EV(R"({"Frames": 3})"),
            R"(case.json: object "A", component Everything, field "Frames": run-time state, not read from scene data)"},
        ReportCase{
            "UnresolvedReference", EV(R"({"Other": "B/Missing"})"),
            R"(case.json: object "A", component Everything, field "Other": unresolved reference "B/Missing")"},
        ReportCase{
            "AmbiguousPath", EV(R"({"Other": "B/C"})"),
            R"(case.json: object "A", component Everything, field "Other": ambiguous path "B/C": several objects match)"},
        ReportCase{
            "AmbiguousComponentPath", EV(R"({"Aim": "B/C"})"),
            R"(case.json: object "A", component Everything, field "Aim": ambiguous path "B/C": several objects match)"},
        ReportCase{
            "NoSuchComponentOnTarget", EV(R"({"Aim": "A"})"),
            R"(case.json: object "A", component Everything, field "Aim": unresolved reference: "A" has no Target component)"},
        ReportCase{
            "WrongDerivedType", EV(R"({"Aim": {"path": "A", "type": "Everything"}})"),
            R"(case.json: object "A", component Everything, field "Aim": Everything is not a Target)"},
        ReportCase{
            "NestedRecordField",
            EV(R"({"Levels": [{"Minutes": 1}, {"Rewards": [{"Amount": true}]}]})"),
            R"(case.json: object "A", component Everything, field "Levels[1].Rewards[0].Amount": wrong type: expected int, found true)"},
        ReportCase{
            "BindingUnknownMethod", EV(R"({"Actions": [{"target": "B", "method": "Fly"}]})"),
            R"(case.json: object "A", component Everything, field "Actions[0].method": "B" has no component with method Fly)"},
        ReportCase{
            "BindingWrongArgument",
            EV(R"({"Actions": [{"target": "B", "method": "SelectMode", "arg": "two"}]})"),
            R"(case.json: object "A", component Everything, field "Actions[0].arg": Target.SelectMode takes an int argument)"},
        ReportCase{
            "BindingMissingArgument",
            EV(R"({"Actions": [{"target": "B", "method": "SetCaption"}]})"),
            R"(case.json: object "A", component Everything, field "Actions[0].arg": Target.SetCaption takes a string argument)"},
        ReportCase{
            "BindingToAMethodOfTwoParameters",
            EV(R"({"Actions": [{"target": "B", "method": "Aim", "arg": 1}]})"),
            R"(case.json: object "A", component Everything, field "Actions[0].method": Target.Aim takes 2 arguments; a binding passes at most one)"},
        ReportCase{
            "UnknownTemplate",
            R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"template": "Ghost"}]}]})",
            R"(case.json: object "B/Ghost", field "template": unknown template "Ghost")"},
        ReportCase{
            "OverrideMatchesNothing",
            R"({"templates": {"T": {"name": "T"}}, "objects": [{"name": "A"}, {"name": "B"}, {"template": "T", "overrides": {"X": {"Target": {"Hits": 1}}}}]})",
            R"(case.json: object "T/X", component Target, field "overrides": override matches no component of template T)"},
        ReportCase{
            "ProblemInsideTemplate",
            R"({"templates": {"T": {"children": [{"name": "Kid", "components": [{"type": "Target", "fields": {"Hits": "x"}}]}]}}, "objects": [{"name": "A"}, {"name": "B"}, {"template": "T", "name": "T1"}, {"template": "T", "name": "T2"}]})",
            R"(case.json: template T, object "T/Kid", component Target, field "Hits": wrong type: expected int, found string "x")"},
        // A placement's "name" is the instance's name in everything reported while it is built.
        ReportCase{
            "ChildOfARenamedPlacement",
            R"({"templates": {"T": {"name": "Inner"}}, "objects": [{"name": "A"}, {"name": "B"}, {"template": "T", "name": "Renamed", "children": [{"name": "Extra", "components": [{"type": "Nope"}]}]}]})",
            R"(case.json: object "Renamed/Extra", component Nope: unknown component type)"},
        ReportCase{
            "OverrideInARenamedPlacement",
            R"({"templates": {"T": {"name": "Inner", "components": [{"type": "Target"}]}}, "objects": [{"name": "A"}, {"name": "B"}, {"template": "T", "name": "Renamed", "overrides": {"": {"Target": {"Hits": "x"}}}}]})",
            R"(case.json: object "Renamed", component Target, field "Hits": wrong type: expected int, found string "x")"},
        ReportCase{
            "SelfPlacingTemplate",
            R"({"templates": {"T": {"children": [{"template": "T"}]}}, "objects": [{"name": "A"}, {"name": "B"}, {"template": "T"}]})",
            R"(case.json: template T, object "T/T", field "template": template "T" places itself (directly or through others))"},
        ReportCase{
            "BadLayer", R"({"objects": [{"name": "A", "layer": 40}, {"name": "B"}]})",
            R"(case.json: object "A", field "layer": expected a layer 0 to 31, found number 40)"},
        ReportCase{"UnknownObjectKey",
                   R"({"objects": [{"name": "A", "colour": 1}, {"name": "B"}]})",
                   R"(case.json: object "A": unknown key "colour")"},
        // A key of any length is quoted by its start.
        ReportCase{
            "LongUnknownObjectKey",
            R"({"objects": [{"name": "A", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk": 1}, {"name": "B"}]})",
            R"(case.json: object "A": unknown key "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...")"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// Covers a syntax error in the scene text itself and one in a template that a well-formed scene
// places.
TEST_F(SceneLoaderTest, SyntaxErrorNamesFileLineAndColumnAndBuildsNothing) {
  auto parsed =
      loader.parse("{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n", "scenes/Broken.json");
  EXPECT_FALSE(parsed.file);
  EXPECT_EQ(parsed.error.rfind("scenes/Broken.json:3:18: JSON syntax error: ", 0), 0u)
      << parsed.error;
  EXPECT_NE(parsed.error.find("not loaded"), std::string::npos);

  ScratchAssets assets;
  // A comes before the broken template, so a loader that built objects while still reading files
  // would leave A behind.
  assets.write("scenes/Broken.json", "{\"objects\": [{\"name\": \"A\"}, {\"template\": \"Bad\"}]}");
  assets.write("templates/Bad.json", "{\"name\": \n\n   oops}");
  SceneLoader local(testRegistry(), Resources(assets.root()));
  auto r = local.loadInto("scenes/Broken.json", world.activeScene(), world);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.error.rfind("templates/Bad.json:3:4: JSON syntax error", 0), 0u) << r.error;
  EXPECT_EQ(world.activeScene().objectCount(), 0u) << "nothing of a broken load is built";
}

// Each row loads one value into one field of a new component and tells whether it must be
// accepted. Acceptance is judged by the absence of reports; the stored value is not looked at.
TEST(FieldJsonTest, ValuesOfEveryKind) {
  struct Case {
    const char* field;
    const char* json;
    bool ok;
  };
  // Some rows sit at a limit: 4.0 is whole and fits an int, 3000000000 is above the largest 32-bit
  // int, 2147483647, and 1e39 is above the largest float, about 3.4e38, while 1e300 fits a double.
  // Turn takes three Euler angles or four quaternion parts, but four zeros cannot be normalised.
  // An empty record is accepted; a number in its place is not.
  const Case cases[] = {
      {"Flag", "true", true},
      {"Flag", "1", false},
      {"Count", "-12", true},
      {"Count", "4.0", true},
      {"Count", "3000000000", false},
      {"Speed", "1e39", false},
      {"Precise", "1e300", true},
      {"Label", "\"x\"", true},
      {"Label", "null", false},
      {"Difficulty", "\"Hard\"", true},
      {"Difficulty", "5", true},
      {"Size", "[1, 2]", true},
      {"Size", "[1, 2, 3]", false},
      {"Offset", "[1, 2, 3]", true},
      {"Offset", "[1, \"2\", 3]", false},
      {"Turn", "[0, 90, 0]", true},
      {"Turn", "[0, 0, 0, 1]", true},
      {"Turn", "[0, 0, 0, 0]", false},
      {"Tint", "[1, 0.5, 0]", true},
      {"Tint", "\"#00ff00\"", true},
      {"Tint", "\"#00ff0\"", false},
      {"Numbers", "[1, 2]", true},
      {"Numbers", "{\"a\": 1}", false},
      {"Levels", "[{}]", true},
      {"Levels", "[3]", false},
  };
  // loadRecord tells of problems through its sink, so counting the reports is enough; reference
  // requests are ignored because no row sets a reference.
  struct Sink : fields::LoadSink {
    int reports = 0;
    void report(const std::string&, std::string) override { ++reports; }
    void reference(fields::RefRequest) override {}
  };
  World world;
  for (const Case& c : cases) {
    GameObject& o = world.createObject("O");
    auto& e = o.addComponent<Everything>();
    Sink sink;
    // Wraps the value in an object with a single member, so a report can only be about the field
    // under test.
    fields::loadRecord(Everything::staticType().fields(), &e,
                       lr::Json::object({{c.field, lr::Json::parse(c.json).value()}}), sink);
    EXPECT_EQ(sink.reports == 0, c.ok) << c.field << " = " << c.json;
  }
}

// The float 0.6f widened to double is about 0.60000002384, and printing that would fill scene
// files with noise. The dump must give the short form, and a whole value keeps its ".0".
TEST(FieldJsonTest, FloatsDumpAsTheShortestDecimalThatReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {0.6f, "0.6"}, {1.5f, "1.5"}, {-0.1f, "-0.1"}, {3e-7f, "3e-07"}, {16777216.0f, "16777216.0"}};
  for (auto [value, text] : cases) {
    EXPECT_EQ(fields::dumpValue(*typeDescOf<float>(), &value).dump(), text) << value;
    const auto back =
        static_cast<float>(fields::dumpValue(*typeDescOf<float>(), &value).asDouble());
    // An exact comparison on purpose: the short text must lead back to the very same float, not to
    // one close by.
    EXPECT_EQ(back, value);
  }
  // The parts of a vector follow the same rule as single floats.
  const Vec3 v{0.1f, 0.2f, 0.3f};
  EXPECT_EQ(fields::dumpValue(*typeDescOf<Vec3>(), &v).dump(), "[0.1,0.2,0.3]");
}

}  // namespace
}  // namespace lr::test
