/*
 * Runs the check of a whole assets directory and compares its return value and printed text.
 * runSceneCheck takes a component registry, the assets root and a stream; it returns 0 when there
 * are no problems and 1 otherwise, and its output ends with the totals. Tests that need broken
 * assets write them to a ScratchAssets directory first, since the check reads the build list,
 * scenes and templates from there.
 */
#include "platform/scene/scene_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "scene_test_support.h"

namespace lr::test {
namespace {

TEST(SceneCheckTest, CleanAssetsPass) {
  std::ostringstream out;
  EXPECT_EQ(runSceneCheck(testRegistry(), goodAssets(), out), 0) << out.str();
  EXPECT_EQ(out.str(), "scene check: 2 scenes, 1 templates, 0 problems\n");
}

// The five problems are the repeated A, the bad Hits, the unknown Ghost, the missing Gone and the
// syntax error in B. The repeated A is counted once, which leaves three scenes.
TEST(SceneCheckTest, EveryProblemIsPrintedAndFails) {
  ScratchAssets assets;
  assets.write("scenes/build_list.json", R"({"scenes": ["A", "Gone", "B", "A"]})");
  assets.write(
      "scenes/A.json",
      R"({"objects": [{"name": "X", "components": [{"type": "Target", "fields": {"Hits": "many"}}]},
                   {"template": "T"}, {"template": "T", "name": "T2"}]})");
  assets.write("scenes/B.json", "{\"objects\": [}");
  // A problem inside a shared template prints once, although two scenes' objects place it.
  assets.write(
      "templates/T.json",
      R"({"components": [{"type": "Ghost"}], "children": [{"name": "K", "components": [{"type": "Everything", "fields": {"Other": "/X"}}]}]})");
  std::ostringstream out;
  EXPECT_EQ(runSceneCheck(testRegistry(), assets.root(), out), 1);
  const std::string expected =
      "scenes/build_list.json: scene \"A\" is listed twice\n"
      "scenes/A.json: object \"X\", component Target, field \"Hits\": wrong type: expected int, "
      "found string \"many\"\n"
      "templates/T.json: template T, object \"T\", component Ghost: unknown component type\n"
      "scenes/Gone.json: scene Gone of the build list: ";
  // Compares only the start, because the expected text breaks off in the middle of the line about
  // Gone.
  EXPECT_EQ(out.str().substr(0, expected.size()), expected) << out.str();
  EXPECT_NE(out.str().find("scenes/B.json:1:14: JSON syntax error"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("scene check: 3 scenes, 1 templates, 5 problems\n"), std::string::npos)
      << out.str();
  // The template's scene-absolute path resolves where it is placed and is not judged alone.
  EXPECT_EQ(out.str().find("/X"), std::string::npos) << out.str();
}

// A bad entry is one short problem and the other scenes stay listed: reports quote what the
// entry is, never the whole entry, since the file may hold anything.
TEST(SceneCheckTest, HostileBuildListEntriesGiveOneShortProblem) {
  struct Case {
    std::string buildList;
    std::string problem;
  };
  // The second row is written with a space after the colon but quoted without one: the report
  // prints the parsed value, not the source text.
  const Case cases[] = {
      {R"({"scenes": ["A", )" + std::string(100000, '[') + std::string(100000, ']') + "]}",
       "a scene name must be a non-empty string, found [[[["},
      {R"({"scenes": ["A", {"x": ")" + std::string(5000, 'x') + R"("}]})",
       R"(a scene name must be a non-empty string, found {"x":"xxxx)"},
  };
  for (const Case& c : cases) {
    ScratchAssets assets;
    assets.write("scenes/build_list.json", c.buildList);
    assets.write("scenes/A.json", R"({"objects": []})");
    std::ostringstream out;
    EXPECT_EQ(runSceneCheck(testRegistry(), assets.root(), out), 1);
    const std::string text = out.str();
    const size_t at = text.find(c.problem);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
    const size_t lineEnd = text.find('\n', at);
    // Measures the line holding the problem. On the first line rfind finds no newline and returns
    // npos, and the unsigned subtraction wraps round to lineEnd + 1: a newline at 90 gives 91.
    EXPECT_LT(lineEnd - text.rfind('\n', at), 200u) << text.substr(0, 300);
    EXPECT_NE(text.find("scene check: 1 scenes, 0 templates, 1 problem\n"), std::string::npos)
        << text.substr(0, 300);
  }
}

// No scene places T, yet its template is judged as well, after the scenes. Each string a validator
// returns is printed behind the file's path and counts as one problem; an empty list means the
// object passes.
TEST(SceneCheckTest, RegisteredValidatorsJudgeScenesAndTemplates) {
  ScratchAssets assets;
  assets.write("scenes/build_list.json", R"({"scenes": ["A"]})");
  assets.write("scenes/A.json", R"({"objects": [{"name": "Bad"}, {"name": "Fine"}]})");
  assets.write("templates/T.json", R"({"name": "Bad"})");
  ComponentRegistry registry = testRegistry();
  registry.addValidator([](const GameObject& root) {
    return root.name() == "Bad" ? std::vector<std::string>{"Bad: judged"}
                                : std::vector<std::string>{};
  });
  std::ostringstream out;
  EXPECT_EQ(runSceneCheck(registry, assets.root(), out), 1);
  EXPECT_EQ(out.str(),
            "scenes/A.json: Bad: judged\n"
            "templates/T.json: Bad: judged\n"
            "scene check: 1 scenes, 1 templates, 2 problems\n");
}

}  // namespace
}  // namespace lr::test
