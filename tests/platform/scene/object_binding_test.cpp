// Bindings to the target object's own methods ("component": "GameObject"): calls, load reports
// and dumps.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/binding.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "scene_test_support.h"

namespace lr::test {
namespace {

// A panel (active or not) and a button whose onClick holds `bindings` (a JSON array).
std::string panelScene(bool panelActive, const std::string& bindings) {
  // `bindings` lands unquoted as the value of onClick, so it must be a complete JSON array; "[]"
  // gives a button without bindings. The last literal closes, in order, the fields, the component,
  // Button, Canvas and the whole scene.
  return R"({"objects": [
      {"name": "Canvas", "children": [
          {"name": "Panel", "active": )" +
         std::string(panelActive ? "true" : "false") + R"(, "components": [{"type": "Target"}]},
          {"name": "Button", "components": [{"type": "TestButton", "fields": {"onClick": )" +
         bindings + "}}]}]}]}";
}

// Shared set-up: one loader over the good assets, plus helpers that take the world as a parameter,
// so a test that loops over cases can give each case a World of its own and leave the member
// `world` empty.
class ObjectBindingTest : public ::testing::Test {
 protected:
  ObjectBindingTest() : loader(testRegistry(), Resources(goodAssets())) {}

  // Returns the reports of the build. A text that does not parse fails the test here and gives an
  // empty list; EXPECT is used because ASSERT needs a function returning void.
  std::vector<SceneReport> build(World& w, const std::string& text) {
    ParseResult parsed = loader.parse(text, "case.json");
    EXPECT_TRUE(parsed.file) << parsed.error;
    if (!parsed.file) return {};
    return loader.build(parsed.file, w.activeScene(), w);
  }
  // For scenes that must load without problems: each report becomes a non-fatal failure showing
  // its text, so all of them are listed and the test goes on.
  void buildClean(World& w, const std::string& text) {
    for (const SceneReport& r : build(w, text)) ADD_FAILURE() << r.text();
  }
  // Throws instead of returning null, so callers can use the reference directly; googletest turns
  // the exception into a failure that names the path.
  static GameObject& at(World& w, std::string_view path) {
    GameObject* o = w.activeScene().find(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  // Relies on panelScene, which puts a TestButton on Canvas/Button in each scene built here.
  static TestButton& button(World& w) { return *at(w, "Canvas/Button").getComponent<TestButton>(); }

  World world;
  SceneLoader loader;
};

// The argument ends up as an int: true and false count as 1 and 0, 1.0 is taken as a whole number,
// and any non-zero value shows the panel, as the -1 row checks.
TEST_F(ObjectBindingTest, SetActiveShowsAndHidesTheTarget) {
  struct Case {
    const char* arg;
    bool startActive;
    bool active;
  };
  // Rows whose start and end state agree, such as "0" on a hidden panel, check that the call still
  // returns true when there is nothing to change.
  const Case cases[] = {
      {"0", true, false},   {"1", false, true},  {"false", true, false}, {"true", false, true},
      {"1.0", false, true}, {"0", false, false}, {"1", true, true},      {"-1", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("arg ") + c.arg + (c.startActive ? ", shown" : ", hidden"));
    // A new world for each case, so the panel starts in the state the row asks for and no earlier
    // call has touched it.
    World w;
    buildClean(
        w,
        panelScene(
            c.startActive,
            R"([{"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": )" +
                std::string(c.arg) + "}]"));
    GameObject& panel = at(w, "Canvas/Panel");
    // Guards the indexing below; as a fatal check it also ends the remaining cases.
    ASSERT_EQ(button(w).onClick.size(), 1u);
    EXPECT_TRUE(button(w).onClick[0].call());
    EXPECT_EQ(panel.activeSelf(), c.active);
    EXPECT_EQ(button(w).onClick[0].resolveComponent(), nullptr) << "no component is the target";
  }
}

// The panel starts hidden, is shown, is hit and is hidden again. Had the first binding run last,
// the panel would end up shown. The middle binding names no component, so its method is looked up
// among the panel's components.
TEST_F(ObjectBindingTest, ObjectAndComponentBindingsRunInOrderFromOneButton) {
  buildClean(world, panelScene(false, R"([
      {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": true},
      {"target": "Canvas/Panel", "method": "Hit"},
      {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": 0}])"));
  GameObject& panel = at(world, "Canvas/Panel");
  button(world).press();
  EXPECT_EQ(panel.getComponent<Target>()->Hits, 1);
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ObjectBindingTest, LoaderReportsUnknownObjectMethodsAndWrongArguments) {
  struct Case {
    const char* binding;
    const char* report;
  };
  // Stops inside the quoted field name, straight after onClick[0]; each row goes on with .method,
  // .arg or .target and the closing quote.
  const std::string prefix =
      R"(case.json: object "Canvas/Button", component TestButton, field "onClick[0])";
  // Each row must give exactly one report. In the last one the missing target is the only
  // complaint, although the method and argument beside it are well formed.
  const Case cases[] = {
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "Destroy", "arg": 0})",
       R"(.method": GameObject has no method Destroy (object methods: SetActive))"},
      // Object methods are not looked up on the components, nor the other way round.
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "Hit"})",
       R"(.method": GameObject has no method Hit (object methods: SetActive))"},
      {R"({"target": "Canvas/Panel", "method": "SetActive", "arg": 0})",
       R"(.method": "Canvas/Panel" has no component with method SetActive)"},
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive"})",
       R"(.arg": GameObject.SetActive takes an int argument)"},
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": "no"})",
       R"(.arg": GameObject.SetActive takes an int argument)"},
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": 0.5})",
       R"(.arg": GameObject.SetActive takes an int argument)"},
      {R"({"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": {"object": "Canvas"}})",
       R"(.arg": GameObject.SetActive takes an int argument)"},
      {R"({"target": "Canvas/Nowhere", "component": "GameObject", "method": "SetActive", "arg": 0})",
       R"(.target": unresolved reference "Canvas/Nowhere")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    World w;
    LogCapture log;
    const std::vector<SceneReport> reports =
        build(w, panelScene(true, std::string("[") + c.binding + "]"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text(), prefix + c.report);
    // The scene is still built, and the panel stays as authored.
    EXPECT_TRUE(at(w, "Canvas/Panel").activeSelf());
  }
}

// These bindings are filled in by hand and never pass the loader's checks, so call() itself has to
// refuse them.
TEST_F(ObjectBindingTest, CallOfABadObjectBindingFailsLoudlyAndChangesNothing) {
  buildClean(world, panelScene(true, "[]"));
  GameObject& panel = at(world, "Canvas/Panel");
  struct Case {
    const char* method;
    MethodArg arg;
    const char* error;
  };
  // The string "0" is not converted to a number. The panel starts shown and a 0 would hide it, so
  // finding it still shown proves that nothing ran.
  const Case cases[] = {
      {"Destroy", 0, "Binding: Canvas/Panel has no GameObject method Destroy"},
      {"SetActive", MethodArg{}, "Binding: GameObject.SetActive on Canvas/Panel cannot take"},
      {"SetActive", std::string("0"), "Binding: GameObject.SetActive on Canvas/Panel cannot take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Binding b;
    b.target = &panel;
    b.targetPath = "Canvas/Panel";
    b.component = "GameObject";
    b.method = c.method;
    b.arg = c.arg;
    LogCapture log;
    EXPECT_FALSE(b.call());
    EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
    EXPECT_TRUE(panel.activeSelf());
  }
  // No target is set here; the path serves to name the missing object in the error.
  Binding dead;
  dead.component = "GameObject";
  dead.method = "SetActive";
  dead.arg = 0;
  dead.targetPath = "Canvas/Gone";
  LogCapture log;
  EXPECT_FALSE(dead.call());
  EXPECT_TRUE(
      log.contains(LogLevel::Error, "Binding SetActive: target Canvas/Gone does not exist"));
}

TEST_F(ObjectBindingTest, DumpLoadRoundTripKeepsTheObjectBinding) {
  buildClean(world, panelScene(true, R"([
      {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": false},
      {"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": 1}])"));
  const std::string dumped = dumpScene(world.activeScene());
  const Json j = Json::parse(dumped).value_or(Json());
  // Walks to Canvas, its second child Button, and the button's first component.
  const Json& onClick = j["objects"][0]["children"][1]["components"][0]["fields"]["onClick"];
  ASSERT_EQ(onClick.size(), 2u) << dumped;
  // The binding was written with false but comes back as 0, because the loaded argument is held as
  // an int.
  EXPECT_EQ(onClick[0], Json::parse(R"({"target": "Canvas/Panel", "component": "GameObject",
                                        "method": "SetActive", "arg": 0})")
                            .value());
  EXPECT_EQ(onClick[1]["arg"], 1);

  // Loading the dump and dumping again must give the very same text, so the change from false to 0
  // happens once and then stays.
  World second;
  buildClean(second, dumped);
  EXPECT_EQ(dumpScene(second.activeScene()), dumped);
  GameObject& panel = at(second, "Canvas/Panel");
  const std::vector<Binding>& loaded = button(second).onClick;
  ASSERT_EQ(loaded.size(), 2u);
  // The reference must lead to the panel of the second world, not to the one the dump was taken
  // from.
  EXPECT_EQ(loaded[0].target.get(), &panel);
  EXPECT_TRUE(loaded[0].call());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(loaded[1].call());
  EXPECT_TRUE(panel.activeSelf());
}

// The first check is fatal because the next line dereferences the result; an unknown name gives
// null.
TEST(ObjectMethodTableTest, FindsMethodsByExactName) {
  ASSERT_NE(findObjectMethod("SetActive"), nullptr);
  EXPECT_EQ(findObjectMethod("SetActive")->arg, ArgKind::Int);
  EXPECT_EQ(findObjectMethod("setActive"), nullptr) << "names are exact, as component methods";
  EXPECT_EQ(findObjectMethod(""), nullptr);
}

}  // namespace
}  // namespace lr::test
