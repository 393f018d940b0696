/*
 * Drives a small game through the text protocol of Driver: one JSON request line goes in, one JSON
 * answer line comes out, and the effect is then checked in the answer, in the game's own objects
 * or on disk. The fixture's helpers split the requests into those that must succeed and those that
 * must be refused with a given text. Many tests also check that a refused request changed nothing.
 * The last tests feed whole streams to runSession, which cuts them into lines for the driver.
 */
#include "app/driver/driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "tests/app/test_game.h"

namespace lr::driver {
namespace {

// Scenes for the driver: "First" has a probe, a button bound to it, and an inactive object.
void writeDriverScenes(const test::TempDir& dir) {
  // The order here sets the build index: First is 0, Second is 1, and 2 is already out of range.
  test::writeAsset(dir, "scenes/build_list.json", R"({"scenes": ["First", "Second"]})");
  // Panel's probe leaves for Second after 0.5 s of game time, and Panel exists in First alone. A
  // test that steps and then still needs Panel must stay below that delay, or load First again.
  test::writeAsset(dir, "scenes/First.json", R"({
    "objects": [
      {"name": "Canvas", "children": [
        {"name": "Panel", "tag": "Menu", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "fields": {"Next": "Second", "Delay": 0.5}}]},
        {"name": "Go", "components": [{"type": "Button", "fields": {
           "OnClick": [{"target": "Canvas/Panel", "method": "Add", "arg": 10}]}}]},
        {"name": "Locked", "components": [{"type": "Button", "fields": {
           "Interactable": false,
           "OnClick": [{"target": "Canvas/Panel", "method": "Press"}]}}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]}
    ]})");
  test::writeAsset(dir, "scenes/Second.json", R"({"objects": [{"name": "Ground"}]})");
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeDriverScenes(dir_);
    game_ = test::makeGame(dir_);
    driver_ = std::make_unique<Driver>(*game_, 0.02);
  }

  // Sends a line; the answer must be one line of JSON with "ok".
  Json send(std::string_view line) {
    const std::string answer = driver_->handleLine(line);
    // A raw newline would split the answer in two for a client that reads line by line, as the
    // session tests below do.
    EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    Json parsed = Json::parse(answer).value_or(Json());
    EXPECT_TRUE(parsed.isObject()) << answer;
    EXPECT_TRUE(parsed.contains("ok")) << answer;
    return parsed;
  }
  // Returns the answer even when the check fails, so a test can go on and report more; the request
  // is printed next to the answer.
  Json ok(std::string_view line) {
    Json a = send(line);
    EXPECT_EQ(a["ok"].asBool(false), true) << line << " -> " << a.dump();
    return a;
  }
  // The error text of a refused request.
  std::string error(std::string_view line) {
    Json a = send(line);
    // The fallback true makes an answer whose "ok" is missing or not a boolean fail here as well.
    EXPECT_EQ(a["ok"].asBool(true), false) << line << " -> " << a.dump();
    return a["error"].asString();
  }
  // Looks the probe up anew on each call, because a scene load replaces the objects and a kept
  // reference would not survive it. First must be loaded and Panel visible: find() does not return
  // hidden objects.
  test::Probe& panelProbe() {
    GameObject* o = game_->world().find("Canvas/Panel");
    EXPECT_NE(o, nullptr);
    return *o->getComponent<test::Probe>();
  }
  void loadFirst() { ok(R"({"cmd":"load","scene":"First"})"); }

  // Members are destroyed in reverse order: the driver, then the game it was built on, then the
  // log capture and last the folder the game works in. Reordering them would break that.
  test::TempDir dir_;
  LogCapture log_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<Driver> driver_;
};

TEST_F(DriverTest, MalformedLinesGetErrorAnswersAndTheSessionGoesOn) {
  struct Case {
    // A std::string rather than a C string, because two rows contain a NUL byte and need an
    // explicit length. The first counts 15 characters of request, the NUL and 7 more, 23 in all,
    // which puts the NUL at column 16; the second has 10 characters before it, so column 11.
    std::string line;
    std::string mentions;
  };
  // The rows begin with text that is no JSON, go on to JSON that is no object, and then to members
  // that are missing, of the wrong type or out of range. Bytes that are not valid UTF-8 are
  // refused as well, even inside a string. For "frames" the limit is 10000000, so 10000001 is the
  // smallest count that is too large.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {"hello", "not JSON"},
      {"{\"cmd\":", "not JSON"},
      {"{\"cmd\":\"step\",\"frames\":1}}", "not JSON"},
      {"\"step\"", "JSON object"},
      {"[{\"cmd\":\"help\"}]", "JSON object"},
      {"null", "JSON object"},
      {"{}", "missing \"cmd\""},
      {"{\"cmd\":5}", "\"cmd\" must be a string"},
      {"{\"cmd\":\"warp\"}", "unknown command 'warp'"},
      {"{\"cmd\":\"step\"}", "missing \"frames\" or \"seconds\""},
      {"{\"cmd\":\"step\",\"frames\":\"10\"}", "\"frames\" must be an integer"},
      {"{\"cmd\":\"step\",\"frames\":-1}", "\"frames\" must be from 0"},
      {"{\"cmd\":\"step\",\"frames\":1.5}", "\"frames\" must be an integer"},
      {"{\"cmd\":\"step\",\"seconds\":-2}", "\"seconds\""},
      {"{\"cmd\":\"step\",\"seconds\":1,\"dt\":0}", "\"dt\""},
      {"{\"cmd\":\"step\",\"frames\":1,\"seconds\":1}", "not both"},
      {"{\"cmd\":\"load\"}", "missing \"scene\""},
      {"{\"cmd\":\"load\",\"scene\":3}", "\"scene\" must be a string"},
      {"{\"cmd\":\"object\"}", "missing \"path\""},
      {"{\"cmd\":\"object\",\"path\":[\"a\"]}", "\"path\" must be a string"},
      {"{\"cmd\":\"timescale\",\"value\":-1}", "\"value\""},
      {"{\"cmd\":\"timescale\",\"value\":\"fast\"}", "\"value\" must be a number"},
      {"{\"cmd\":\"help\",\"id\":[1,2]}", "\"id\" must be a string or a number"},
      {"{\"cmd\":\"sdk\"}", "missing \"name\""},
      {"{\"cmd\":\"logs\",\"level\":\"loud\"}", "\"level\""},
      {"\xff\xfe{", "not JSON"},
      {"{\"cmd\":\"file_read\",\"path\":\"\xc3\x28\"}", "not JSON"},
      // A NUL byte is part of the line: what follows it is not ignored.
      {std::string("{\"cmd\":\"scene\"}\0garbage", 23), "not JSON: NUL byte at line 1, column 16"},
      {std::string("{\"cmd\":\"sc\0ene\"}", 16), "not JSON: NUL byte at line 1, column 11"},
      // Numbers are quoted as sent, whatever their size.
      {"{\"cmd\":\"step\",\"frames\":18446744073709551615}",
       "\"frames\" must be from 0 to 10000000, got 18446744073709551615"},
      {"{\"cmd\":\"step\",\"frames\":9223372036854775808}", "got 9223372036854775808"},
      {"{\"cmd\":\"step\",\"frames\":-9223372036854775808}", "got -9223372036854775808"},
      {"{\"cmd\":\"step\",\"frames\":10000001}", "got 10000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(error(c.line).find(c.mentions), std::string::npos);
    // The next good request is served as usual.
    ok(R"({"cmd":"scene"})");
  }
}

TEST_F(DriverTest, AnswersEchoTheIdAndPutOkFirst) {
  // Compares the raw text instead of parsed JSON, since the order of the members and the spelling
  // 1.0 are part of what is checked.
  EXPECT_EQ(driver_->handleLine(R"({"cmd":"timescale","id":"a1"})"),
            R"({"ok":true,"id":"a1","timeScale":1.0})");
  // The id keeps its type, here a number, and is echoed on a refusal too. The raw string needs the
  // delimiter x because the text itself contains a closing parenthesis followed by a quote.
  EXPECT_EQ(driver_->handleLine(R"({"cmd":"nope","id":7})"),
            R"x({"ok":false,"id":7,"error":"unknown command 'nope' (\"help\" lists them)"})x");
  // A trailing carriage return (CRLF lines) is not part of the request.
  EXPECT_EQ(send("{\"cmd\":\"scene\"}\r")["ok"].asBool(false), true);
}

TEST_F(DriverTest, AnOverlongLineIsRefusedUnread) {
  // One byte over the limit. Blanks alone would be refused as "not JSON", so the expected message
  // shows that the length is checked before the content.
  std::string line(Driver::kMaxLineBytes + 1, ' ');
  EXPECT_NE(error(line).find("line too long"), std::string::npos);
}

TEST_F(DriverTest, LoadsScenesAndStepsTimeReportingSceneChanges) {
  Json a = ok(R"({"cmd":"load","scene":"First"})");
  EXPECT_EQ(a["scene"], "First");
  EXPECT_EQ(a["index"], 0);
  // A direct load runs one frame, which counts towards the game time checked further down.
  EXPECT_EQ(a["frames"], 1);

  // The probe opens "Second" 0.5 s after its start.
  a = ok(R"({"cmd":"step","seconds":0.3})");
  EXPECT_EQ(a["scene"], "First");
  // 0.3 s at 0.02 s a frame makes 15 frames, still short of the probe's delay.
  EXPECT_EQ(a["frames"], 15);
  // This brings the total since the load to 0.7 s, so the change at 0.5 s falls inside the step.
  // The step does not stop there but runs its full length and lists the change.
  a = ok(R"({"cmd":"step","seconds":0.4})");
  EXPECT_EQ(a["scene"], "Second");
  ASSERT_EQ(a["sceneChanges"].size(), 1u);
  EXPECT_EQ(a["sceneChanges"][0]["scene"], "Second");
  EXPECT_EQ(a["sceneChanges"][0]["index"], 1);
  // 36 frames of 0.02 s: 1 from the load, 15 from the first step and 20 from the second. The
  // tolerance allows for rounding in the sum.
  EXPECT_NEAR(a["time"].asDouble(), 0.72, 1e-6);

  a = ok(R"({"cmd":"load","index":0,"async":true})");
  EXPECT_EQ(a["scene"], "First");
  // An asynchronous load needs at least one frame more than the direct load above.
  EXPECT_GE(a["frames"].asInteger(), 2);

  // Neither refused load may disturb the open scene, which the "scene" request after them
  // confirms.
  EXPECT_NE(error(R"({"cmd":"load","scene":"Nowhere"})").find("'Nowhere'"), std::string::npos);
  EXPECT_NE(error(R"({"cmd":"load","index":2})").find("build index 2"), std::string::npos);
  EXPECT_EQ(ok(R"({"cmd":"scene"})")["scene"], "First");

  a = ok(R"({"cmd":"scenes"})");
  EXPECT_EQ(a["buildList"], Json::array({"First", "Second"}));
}

TEST_F(DriverTest, TimeScaleZeroStopsGameTimeAndAStepInSecondsStillEnds) {
  loadFirst();
  EXPECT_EQ(ok(R"({"cmd":"timescale","value":0})")["timeScale"], 0.0);
  Json a = ok(R"({"cmd":"step","seconds":1})");
  // With game time standing still the requested second would never be reached, so the driver ends
  // the step and says so with "stalled".
  EXPECT_EQ(a["stalled"], true);
  EXPECT_EQ(a["scene"], "First");
  a = ok(R"({"cmd":"step","frames":100})");
  EXPECT_EQ(a["scene"], "First");  // the probe's timed call waits on game time
  ok(R"({"cmd":"timescale","value":1})");
  // 0.6 s covers the whole delay of 0.5 s, so the probe's call was held up by the zero scale but
  // not lost.
  EXPECT_EQ(ok(R"({"cmd":"step","seconds":0.6})")["scene"], "Second");
}

TEST_F(DriverTest, FindsObjectsByPathNameTagAndType) {
  loadFirst();
  // Collects the paths in the order of the answer, which the comparisons with two entries depend
  // on.
  auto paths = [&](std::string_view line) {
    std::vector<std::string> out;
    // The answer needs a name: the loop walks a part of it, and an unnamed temporary could be gone
    // before the first pass.
    const Json answer = ok(line);
    for (const Json& o : answer["objects"].items()) out.push_back(o["path"].asString());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(paths(R"({"cmd":"find","path":"Canvas/Panel"})"), V{"Canvas/Panel"});
  EXPECT_EQ(paths(R"({"cmd":"find","name":"Go"})"), V{"Canvas/Go"});
  EXPECT_EQ(paths(R"({"cmd":"find","tag":"Menu"})"), V{"Canvas/Panel"});
  // Locked is listed too, because a button that takes no input is still an active object.
  EXPECT_EQ(paths(R"({"cmd":"find","type":"Button"})"), (V{"Canvas/Go", "Canvas/Locked"}));
  // Hidden objects only when asked for.
  EXPECT_EQ(paths(R"({"cmd":"find","type":"Probe"})"), V{"Canvas/Panel"});
  EXPECT_EQ(paths(R"({"cmd":"find","type":"Probe","inactive":true})"),
            (V{"Canvas/Panel", "Hidden"}));
  EXPECT_EQ(paths(R"({"cmd":"find","path":"Hidden"})"), V{});
  EXPECT_EQ(paths(R"({"cmd":"find","path":"Hidden","inactive":true})"), V{"Hidden"});
  // Finding nothing is a successful answer with an empty list, whereas a request without any
  // criterion is refused.
  EXPECT_EQ(paths(R"({"cmd":"find","name":"Nobody"})"), V{});
  EXPECT_NE(error(R"({"cmd":"find"})").find("missing"), std::string::npos);
}

TEST_F(DriverTest, ReadsAnObjectWithTransformComponentsAndFields) {
  loadFirst();
  // Set on the live component, so the 4 read back below cannot come from the scene data.
  panelProbe().Count = 4;
  Json a = ok(R"({"cmd":"object","path":"Canvas/Panel"})");
  EXPECT_EQ(a["name"], "Panel");
  EXPECT_EQ(a["tag"], "Menu");
  EXPECT_EQ(a["activeInHierarchy"], true);
  EXPECT_EQ(a["scene"], "First");
  EXPECT_EQ(a["transform"]["position"], Json::array({1.0, 2.0, 3.0}));
  ASSERT_EQ(a["components"].size(), 1u);
  const Json& probe = a["components"][0];
  EXPECT_EQ(probe["type"], "Probe");
  EXPECT_EQ(probe["fields"]["Next"], "Second");
  EXPECT_EQ(probe["fields"]["Count"], 4);  // run-time state is included by default
  a = ok(R"({"cmd":"object","path":"Canvas/Panel","state":false})");
  // With "state" false the member is left out altogether rather than sent as null.
  EXPECT_FALSE(a["components"][0]["fields"].contains("Count"));
  // Children are given by bare name, not by path, in the order of the scene file.
  EXPECT_EQ(ok(R"({"cmd":"object","path":"Canvas"})")["children"],
            Json::array({"Panel", "Go", "Locked"}));
  EXPECT_NE(error(R"({"cmd":"object","path":"Canvas/Nope"})").find("'Canvas/Nope'"),
            std::string::npos);
}

TEST_F(DriverTest, GetsAndSetsFieldsThroughTheFieldTables) {
  loadFirst();
  // Holds the members the requests share, without braces: each use puts the opening brace in front
  // and adds the field, the value and the closing brace.
  const std::string base = R"("cmd":"set","path":"Canvas/Panel","component":"Probe",)";
  EXPECT_EQ(ok("{" + base + R"("field":"Label","value":"ready"})")["value"], "ready");
  EXPECT_EQ(panelProbe().Label, "ready");
  ok("{" + base + R"("field":"Offset","value":[1,2,3.5]})");
  // Reads the component directly, so the check does not depend on the driver's own "get".
  EXPECT_EQ(panelProbe().Offset, (Vec3{1, 2, 3.5f}));
  ok("{" + base + R"("field":"Count","value":9})");
  EXPECT_EQ(
      ok(R"({"cmd":"get","path":"Canvas/Panel","component":"Probe","field":"Count"})")["value"], 9);

  // A value that does not fit is refused and changes nothing.
  EXPECT_NE(error("{" + base + R"("field":"Offset","value":[1,"x",3]})").find("Offset"),
            std::string::npos);
  // The refused list ends in 3 while the stored vector ends in 3.5, so a write that carried on
  // past the bad entry would show here.
  EXPECT_EQ(panelProbe().Offset, (Vec3{1, 2, 3.5f}));
  EXPECT_NE(error("{" + base + R"("field":"Count","value":"many"})").find("not set"),
            std::string::npos);
  EXPECT_EQ(panelProbe().Count, 9);
  EXPECT_NE(error("{" + base + R"("field":"Speed","value":1})").find("no field 'Speed'"),
            std::string::npos);
  EXPECT_NE(error(R"({"cmd":"set","path":"Canvas/Panel","component":"Rigidbody","field":"X",)"
                  R"("value":1})")
                .find("no component 'Rigidbody'"),
            std::string::npos);
  EXPECT_NE(error("{" + base + R"("field":"Label"})").find("missing \"value\""), std::string::npos);
}

TEST_F(DriverTest, ShowsHidesAndMovesObjects) {
  loadFirst();
  // The command reaches an inactive object by its path, which world().find() would not return.
  Json a = ok(R"({"cmd":"activate","path":"Hidden"})");
  EXPECT_EQ(a["activeInHierarchy"], true);
  EXPECT_TRUE(game_->world().find("Hidden"));
  // Hiding the parent is enough to make find() miss Panel, although Panel itself was not
  // deactivated.
  ok(R"({"cmd":"deactivate","path":"Canvas"})");
  EXPECT_FALSE(game_->world().find("Canvas/Panel"));
  // Canvas must be visible again, since the checks below look both objects up with find().
  ok(R"({"cmd":"activate","path":"Canvas"})");

  a = ok(R"({"cmd":"move","path":"Canvas/Panel","position":[5,0,-2],"rotation":[0,90,0]})");
  EXPECT_EQ(game_->world().find("Canvas/Panel")->transform().position(), (Vec3{5, 0, -2}));
  // Angles are in degrees; the tolerance covers the rounding of the conversion.
  EXPECT_NEAR(a["transform"]["rotation"][1].asDouble(), 90, 1e-3);
  // Moving the parent carries the child along.
  ok(R"({"cmd":"move","path":"Canvas","position":[1,1,1],"local":true})");
  EXPECT_EQ(game_->world().find("Canvas")->transform().localPosition(), (Vec3{1, 1, 1}));
  // Canvas moved by (1, 1, 1), so Panel goes from (5, 0, -2) to (6, 1, -1).
  EXPECT_EQ(game_->world().find("Canvas/Panel")->transform().position(), (Vec3{6, 1, -1}));
  // A bad member leaves the whole transform alone.
  EXPECT_NE(error(R"({"cmd":"move","path":"Canvas/Panel","position":[0,0,0],"scale":[1,1]})")
                .find("\"scale\""),
            std::string::npos);
  EXPECT_EQ(game_->world().find("Canvas/Panel")->transform().position(), (Vec3{6, 1, -1}));
  // 1e39 is a valid JSON number but more than a float can hold, whose largest value is about
  // 3.4e38.
  EXPECT_NE(
      error(R"({"cmd":"move","path":"Canvas/Panel","position":[0,1e39,0]})").find("\"position\""),
      std::string::npos);
  EXPECT_NE(error(R"({"cmd":"move","path":"Canvas/Panel"})").find("missing"), std::string::npos);
}

TEST_F(DriverTest, CallsBindableMethodsWithTheirArgument) {
  loadFirst();
  // No component is named, so the driver has to find the one that offers the method. Add brings
  // Count from 0 to 5, and Press adds 1, which gives the 6 below.
  ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Add","arg":5})");
  ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Press"})");
  EXPECT_EQ(panelProbe().Count, 6);
  ok(R"({"cmd":"call","path":"Canvas/Panel","component":"Probe","method":"SetLabel",)"
     R"("arg":"hi"})");
  EXPECT_EQ(panelProbe().Label, "hi");

  struct Case {
    std::string line;
    std::string mentions;
  };
  // Each row has to fail for its own reason. Two large numbers differ: 1e12 is refused as not
  // being an integer, while 9999999999 is written as one and refused by its range, as a 32-bit int
  // ends at 2147483647.
  const std::vector<Case> bad = {
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Add"})", "needs \"arg\""},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Add","arg":"five"})", "integer"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Add","arg":1e12})", "integer"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Add","arg":9999999999})", "from"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Press","arg":1})", "takes no argument"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"SetLabel","arg":3})", "string"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Fly"})", "'Fly'"},
      {R"({"cmd":"call","path":"Canvas/Panel","component":"Button","method":"Add","arg":1})",
       "no component 'Button'"},
      {R"({"cmd":"call","path":"Canvas/Panel"})", "missing \"method\""},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(error(c.line).find(c.mentions), std::string::npos);
  }
  // Still the 6 from before the table, so none of the refused calls reached Add or Press.
  EXPECT_EQ(panelProbe().Count, 6);
}

TEST_F(DriverTest, CallsAMethodWithAnArgumentList) {
  loadFirst();
  // One value per parameter, in order: a string, an int, a float and an object.
  Json a = ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Arrange",)"
              R"("args":["left",3,2,"Canvas/Panel"]})");
  EXPECT_EQ(a["component"], "Probe");
  EXPECT_EQ(panelProbe().Label, "left");
  EXPECT_EQ(panelProbe().Count, 3);
  // Panel stands at (1, 2, 3), and the expected Offset is that position times the float argument
  // 2. With 0.5 in the next call it becomes (0.5, 1, 1.5).
  EXPECT_EQ(panelProbe().Offset, (Vec3{2, 4, 6}));
  // The object argument may also be written as {"object": path}; it names the same Panel as the
  // bare path above.
  ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Arrange",)"
     R"("args":["right",-1,0.5,{"object":"Canvas/Panel"}]})");
  EXPECT_EQ(panelProbe().Label, "right");
  EXPECT_EQ(panelProbe().Count, -1);
  EXPECT_EQ(panelProbe().Offset, (Vec3{0.5f, 1, 1.5f}));
  // A list serves methods of one parameter or none as well.
  ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Add","args":[4]})");
  ok(R"({"cmd":"call","path":"Canvas/Panel","method":"Press","args":[]})");
  // Count was -1 after the second Arrange; Add makes it 3 and Press 4.
  EXPECT_EQ(panelProbe().Count, 4);

  struct Case {
    std::string line;
    std::string mentions;
  };
  // An open-ended start of a request: each row supplies its arguments and the closing brace.
  const std::string arrange = R"({"cmd":"call","path":"Canvas/Panel","method":"Arrange",)";
  // Errors name the bad entry by its index from 0, so "one" in second place must be reported as
  // args[1]. The rows also cover a wrong number of values, "args" that is no list, and "arg" used
  // where it cannot serve, alone or beside "args".
  const std::vector<Case> bad = {
      {arrange + R"("args":["x",1,2]})", "takes 4 arguments, \"args\" has 3"},
      {arrange + R"("args":["x",1,2,"Canvas",5]})", "takes 4 arguments, \"args\" has 5"},
      {arrange + R"("args":"x"})", "must be a list"},
      {arrange + R"("args":["x","one",2,"Canvas"]})", "\"args[1]\""},
      {arrange + R"("args":["x",1,"two","Canvas"]})", "\"args[2]\""},
      {arrange + R"("args":[7,1,2,"Canvas"]})", "\"args[0]\""},
      {arrange + R"("args":["x",1,2,"Nowhere"]})", "no object at path 'Nowhere'"},
      {arrange + R"("args":["x",1,2,42]})", "\"args[3]\" must be an object path"},
      {arrange + R"("arg":"x"})", "takes 4 arguments: give them as \"args\""},
      {arrange + R"("arg":"x","args":["x",1,2,"Canvas"]})", "not both"},
      {R"({"cmd":"call","path":"Canvas/Panel","method":"Press","args":[1]})",
       "takes no argument, \"args\" has 1"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(error(c.line).find(c.mentions), std::string::npos);
  }
  // A refused call changes nothing.
  EXPECT_EQ(panelProbe().Label, "right");
  EXPECT_EQ(panelProbe().Count, 4);
}

TEST_F(DriverTest, PressingAButtonRunsItsBindings) {
  loadFirst();
  ok(R"({"cmd":"press","path":"Canvas/Go"})");
  ok(R"({"cmd":"press","path":"Canvas/Go"})");
  // Two presses, each adding the 10 from the button's binding.
  EXPECT_EQ(panelProbe().Count, 20);
  EXPECT_NE(error(R"({"cmd":"press","path":"Canvas/Locked"})").find("does not take input"),
            std::string::npos);
  EXPECT_NE(error(R"({"cmd":"press","path":"Canvas/Panel"})").find("no Button"), std::string::npos);
  // Locked is bound to Press, which adds 1, so an unchanged 20 shows that its binding did not run.
  EXPECT_EQ(panelProbe().Count, 20);
}

TEST_F(DriverTest, InputEventsReachTheInputSystemInTheNextFrame) {
  loadFirst();
  ok(R"({"cmd":"key_down","key":"Space"})");
  // Input events are handed over when a frame runs, so each one is followed by a step before the
  // input system is asked.
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_TRUE(game_->input().getKey(Key::Space));
  ok(R"({"cmd":"key_up","key":"Space"})");
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(game_->input().getKey(Key::Space));
  EXPECT_NE(error(R"({"cmd":"key_down","key":"Hyper"})").find("unknown key 'Hyper'"),
            std::string::npos);

  Json a = ok(R"({"cmd":"pointer_down","x":100,"y":50})");
  EXPECT_EQ(a["x"], 100.0);
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_TRUE(game_->input().pointerHeld());
  EXPECT_EQ(game_->input().pointerPosition(), (Vec2{100, 50}));
  ok(R"({"cmd":"pointer_up","x":100,"y":50})");
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_FALSE(game_->input().pointerHeld());
  EXPECT_NE(error(R"({"cmd":"pointer_down","x":100})").find("missing \"y\""), std::string::npos);
  // A scene object is placed through the main camera, and this scene has none.
  EXPECT_NE(error(R"({"cmd":"pointer_down","at":"Hidden"})").find("no main camera"),
            std::string::npos);

  EXPECT_EQ(ok(R"({"cmd":"axis","name":"Horizontal","value":-0.5})")["value"], -0.5);
  // Read right after the command, with no step in between.
  EXPECT_EQ(game_->input().getAxis("Horizontal"), -0.5f);
  ok(R"({"cmd":"axis","name":"Horizontal","value":null})");
  // A null value gives the axis back to its devices, and since none is in use here it reads 0.
  EXPECT_EQ(game_->input().getAxis("Horizontal"), 0.0f);
  EXPECT_NE(error(R"({"cmd":"axis","name":"Horizontal","value":2})").find("-1 to 1"),
            std::string::npos);
  // release_all hands every fixed axis back to its devices.
  ok(R"({"cmd":"axis","name":"Horizontal","value":0.75})");
  ok(R"({"cmd":"axis","name":"Throttle","value":1})");
  ok(R"({"cmd":"release_all"})");
  EXPECT_EQ(game_->input().getAxis("Horizontal"), 0.0f);
  // Throttle existed through the command alone, so releasing it leaves no axis of that name, not
  // one at 0.
  EXPECT_FALSE(game_->input().hasAxis("Throttle"));
}

TEST_F(DriverTest, ReadsAndClearsTheCapturedLog) {
  Log::info("first line");
  Log::warning("second line");
  Json a = ok(R"({"cmd":"logs"})");
  // The mark to pass as "since" in a later request, which then returns just the lines logged after
  // this answer.
  const uint64_t next = a["next"].asUnsigned();
  bool sawFirst = false;
  // The game may have logged lines of its own, so this searches for the text instead of expecting
  // it at a fixed place.
  for (const Json& line : a["lines"].items())
    if (line["text"] == "first line") sawFirst = line["level"] == "info";
  EXPECT_TRUE(sawFirst);
  a = ok(R"({"cmd":"logs","level":"warning"})");
  for (const Json& line : a["lines"].items()) EXPECT_NE(line["level"], "info");
  Log::error("third line");
  a = ok(R"({"cmd":"logs","since":)" + std::to_string(next) + "}");
  // Exactly one line, because the first two were logged before the mark was taken. ASSERT guards
  // the index below.
  ASSERT_EQ(a["lines"].size(), 1u);
  EXPECT_EQ(a["lines"][0]["text"], "third line");
  ok(R"({"cmd":"clear_logs"})");
  EXPECT_EQ(ok(R"({"cmd":"logs"})")["lines"].size(), 0u);
}

TEST_F(DriverTest, ReadsAndSetsSettings) {
  // Written on the game's side and read through the driver; the requests below go the other way.
  game_->app().settings().setInt("IsFirsttime", 1);
  EXPECT_EQ(ok(R"({"cmd":"settings"})")["settings"]["IsFirsttime"], 1);
  Json a = ok(R"({"cmd":"set_setting","key":"RewardAward","value":2,"save":true})");
  EXPECT_EQ(a["settings"]["RewardAward"], 2);
  EXPECT_EQ(game_->app().settings().getInt("RewardAward"), 2);
  // Nothing is left unsaved because the request carried "save": true.
  EXPECT_FALSE(game_->app().settings().hasUnsavedChanges());
  ok(R"({"cmd":"set_setting","key":"Name","value":"x"})");
  EXPECT_EQ(game_->app().settings().getString("Name"), "x");
  // Integers and strings are accepted above; a boolean is refused.
  EXPECT_NE(error(R"({"cmd":"set_setting","key":"K","value":true})").find("\"value\""),
            std::string::npos);
}

TEST_F(DriverTest, ReadsWritesAndDeletesFilesInsideTheDataFolders) {
  ok(R"({"cmd":"file_write","path":"saves/SavedGame.json","text":"{\"Coins\":5}"})");
  // Reads the file directly, so a mistake shared by the driver's write and read commands would
  // still show.
  const auto onDisk =
      readFile(game_->app().paths().data() / "saves/SavedGame.json", lr::kMaxPlayerFileBytes);
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(*onDisk, "{\"Coins\":5}");
  EXPECT_EQ(ok(R"({"cmd":"file_read","path":"saves/SavedGame.json"})")["text"], "{\"Coins\":5}");
  Json list = ok(R"({"cmd":"files"})")["entries"];
  // Just the top level is listed: the folder appears, the file inside it does not.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["name"], "saves");
  ok(R"({"cmd":"file_write","folder":"cache","path":"c.txt","text":"c"})");
  EXPECT_TRUE(std::filesystem::exists(game_->app().paths().cache() / "c.txt"));
  EXPECT_EQ(ok(R"({"cmd":"file_delete","path":"saves/SavedGame.json"})")["existed"], true);
  // Deleting a file that is not there succeeds, and "existed" tells the two cases apart. Reading
  // it is an error.
  EXPECT_EQ(ok(R"({"cmd":"file_delete","path":"saves/SavedGame.json"})")["existed"], false);
  EXPECT_NE(error(R"({"cmd":"file_read","path":"saves/SavedGame.json"})").find("SavedGame"),
            std::string::npos);

  // Nothing outside the folders can be named.
  const auto outside = dir_ / "outside.txt";
  writeFileAtomic(outside, "secret");
  // The link points at the folder holding outside.txt, so "link/outside.txt" has no ".." in it and
  // still leads outside. Checking the text of the path alone would not catch that.
  ASSERT_EQ(::symlink(dir_.path().c_str(), (game_->app().paths().data() / "link").c_str()), 0);
  // Special files inside the folder: refused without blocking the session or reading forever.
  ASSERT_EQ(::mkfifo((game_->app().paths().data() / "fifo").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end. As it is a link to something outside the folder, the
  // expected refusal is "leads out", not the one about the file type.
  ASSERT_EQ(::symlink("/dev/zero", (game_->app().paths().data() / "zero").c_str()), 0);
  struct Case {
    std::string line;
    std::string mentions;
  };
  // The rows leave the folder in different ways: by an absolute path, by "..", also in the middle
  // of a path, and through a link. For the link, writing and deleting are tried as well as
  // reading. The others cover an empty path, a NUL in the name, an unknown folder and a missing
  // text.
  const std::vector<Case> bad = {
      {R"({"cmd":"file_read","path":")" + outside.string() + R"("})", "relative"},
      {R"({"cmd":"file_read","path":"../outside.txt"})", "\"..\""},
      {R"({"cmd":"file_read","path":"saves/../../outside.txt"})", "\"..\""},
      {R"({"cmd":"file_read","path":"link/outside.txt"})", "leads out"},
      {R"({"cmd":"file_write","path":"link/new.txt","text":"x"})", "leads out"},
      {R"({"cmd":"file_delete","path":"link/outside.txt"})", "leads out"},
      {R"({"cmd":"file_read","path":"fifo"})", "not a regular file (a FIFO)"},
      {R"({"cmd":"file_read","path":"zero"})", "leads out"},
      {R"({"cmd":"file_read","path":""})", "must name a file"},
      {R"({"cmd":"file_read","path":"a\u0000b"})", "NUL"},
      {R"({"cmd":"file_read","folder":"home","path":"x"})", "\"folder\""},
      {R"({"cmd":"file_write","path":"x.txt"})", "missing \"text\""},
      {R"({"cmd":"files","path":"../"})", "\"..\""},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(error(c.line).find(c.mentions), std::string::npos);
  }
  // Unchanged text shows that the delete through the link had no effect either.
  EXPECT_EQ(*readFile(outside, lr::kMaxAssetFileBytes), "secret");
  // Where a write to "link/new.txt" would have landed if the link had been followed.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new.txt"));
}

TEST_F(DriverTest, SdkEventsGoToTheirRegisteredHandlers) {
  // Refused now and served further down: the difference is the handler registered in between.
  EXPECT_NE(error(R"({"cmd":"sdk","name":"ad.loaded"})").find("unknown sdk event 'ad.loaded'"),
            std::string::npos);
  std::string format;
  // The handler writes to a local by reference, so the event must not be sent after this test has
  // returned.
  driver_->addSdkHandler("ad.loaded", [&](const Args& args) {
    format = args.string("format");
    return Json::object({{"delivered", true}});
  });
  Json a = ok(R"({"cmd":"sdk","name":"ad.loaded","format":"rewarded"})");
  EXPECT_EQ(format, "rewarded");
  // What the handler returns is merged into the answer itself, next to "ok".
  EXPECT_EQ(a["delivered"], true);
  // The handler's own argument errors come back as errors.
  EXPECT_NE(error(R"({"cmd":"sdk","name":"ad.loaded"})").find("missing \"format\""),
            std::string::npos);
  // The expected text stops after "ads.", so it fixes which name comes first but not the whole
  // list.
  EXPECT_NE(error(R"({"cmd":"sdk","name":"fetch"})").find("registered: ad.loaded, ads."),
            std::string::npos);
  const Json names = ok(R"({"cmd":"sdk_events"})")["names"];
  // The last three names are registered without any call in this test. Searching for each one
  // leaves room for further names.
  for (const char* name : {"ad.loaded", "ads.fill", "ads.request", "review.fill"})
    EXPECT_NE(std::find(names.items().begin(), names.items().end(), Json(name)),
              names.items().end())
        << name;
}

TEST_F(DriverTest, CommandsCanBeAddedAndAnUnexpectedFailureIsStillAnAnswer) {
  driver_->addCommand("coins", "test", [](const Args&) { return Json::object({{"coins", 42}}); });
  // The return type must be spelled out: a body that only throws would be deduced as void, which
  // does not fit a command returning Json.
  driver_->addCommand("boom", "test", [](const Args&) -> Json { throw std::out_of_range("x"); });
  EXPECT_EQ(ok(R"({"cmd":"coins"})")["coins"], 42);
  EXPECT_NE(error(R"({"cmd":"boom"})").find("internal error"), std::string::npos);
  // The driver still serves requests after the exception.
  ok(R"({"cmd":"coins"})");
}

TEST_F(DriverTest, InfoNamesTheSeedAndTheFolders) {
  Json a = ok(R"({"cmd":"info"})");
  // The seed and the folder layout are not chosen in this test; they have to match what
  // test::makeGame sets up.
  EXPECT_EQ(a["seed"], 7);
  EXPECT_EQ(a["folders"]["data"], (dir_ / "data-root" / "data").string());
}

TEST_F(DriverTest, ASessionAnswersEveryLineUntilQuit) {
  // Five lines go in and four answers come out. The blank line is answered too, with a refusal,
  // and the request after "quit" is not.
  std::istringstream in(
      "{\"cmd\":\"scene\"}\n"
      "not json\n"
      "\n"
      "{\"cmd\":\"quit\"}\n"
      "{\"cmd\":\"scene\"}\n");
  std::ostringstream out;
  EXPECT_EQ(runSession(*driver_, in, out), 0);
  std::istringstream lines(out.str());
  std::vector<Json> answers;
  // value() throws if a line is not JSON, so stray output from the session fails the test here.
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line).value());
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0]["ok"], true);
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[2]["ok"], false);
  // The "quit" request gets its own answer before the session ends.
  EXPECT_EQ(answers[3]["ok"], true);
}

TEST_F(DriverTest, ASessionRefusesALineWithANulByteAsAWhole) {
  // The explicit length keeps the literal from ending at the NUL: 15 characters, the NUL, 14 for
  // the quit request and a newline, then 15 and a newline, 47 in all.
  std::istringstream in(
      std::string("{\"cmd\":\"scene\"}\0{\"cmd\":\"quit\"}\n{\"cmd\":\"scene\"}\n", 47));
  std::ostringstream out;
  runSession(*driver_, in, out);
  std::istringstream lines(out.str());
  std::vector<Json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line).value());
  // Two answers for two lines: the NUL does not end a line, so the text on both sides of it is
  // refused together.
  ASSERT_EQ(answers.size(), 2u) << out.str();
  EXPECT_EQ(answers[0]["ok"], false);
  EXPECT_NE(answers[0]["error"].asString().find("NUL byte"), std::string::npos);
  EXPECT_EQ(answers[1]["ok"], true);  // the quit after the NUL was not obeyed
}

TEST_F(DriverTest, ASessionServesALastLineWithoutNewlineAndBoundsLongLines) {
  // The first line is 10 bytes over the limit, and the second ends with the input instead of a
  // newline.
  std::string input = std::string(Driver::kMaxLineBytes + 10, 'x') + "\n{\"cmd\":\"scene\"}";
  std::istringstream in(input);
  std::ostringstream out;
  runSession(*driver_, in, out);
  std::istringstream lines(out.str());
  std::vector<Json> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line).value());
  // The long line gives exactly one answer: what exceeds the limit is skipped up to the newline
  // and not taken as another request.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NE(answers[0]["error"].asString().find("line too long"), std::string::npos);
  EXPECT_EQ(answers[1]["ok"], true);
}

}  // namespace
}  // namespace lr::driver
