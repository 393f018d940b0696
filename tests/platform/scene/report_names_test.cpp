// How reports name the field and the object a problem is in: field names are put together
// from their parts only when something is reported or referenced, and references keep the
// object path they were found at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/scene/field_json.h"
#include "scene_test_support.h"

namespace lr::test {
namespace {

// What loading hands its sink: the field of each report and each reference, in order.
struct NameSink : fields::LoadSink {
  std::vector<std::string> reported;
  std::vector<std::string> referenced;
  void report(const std::string& field, std::string) override { reported.push_back(field); }
  void reference(fields::RefRequest r) override { referenced.push_back(r.field); }
};

TEST(FieldReportNames, EveryPartOfAFieldPathIsSpelledOut) {
  struct Case {
    std::string fields;  // members of an Everything
    std::vector<std::string> reported;
    std::vector<std::string> referenced;
  };
  const Case cases[] = {
      // A member name of any length is quoted by its start.
      {R"({"Levels": [{")" + std::string(5000, 'q') + R"(": 1}]})",
       {"Levels[0]." + std::string(64, 'q') + "..."},
       {}},
      {R"({"Levels": [{}, {"Nope": 1, "Minutes": "x"}]})",
       {"Levels[1].Minutes", "Levels[1].Nope"},
       {}},
      {R"({"Levels": [{"Rewards": [{}, 7, {"Kind": "Bad"}]}]})",
       {"Levels[0].Rewards[1]", "Levels[0].Rewards[2].Kind"},
       {}},
      {R"({"Levels": [4]})", {"Levels[0]"}, {}},
      {R"({"Numbers": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "eleven"]})", {"Numbers[11]"}, {}},
      {R"({"Actions": [6, {"target": 5, "method": 3, "component": 4, "arg": [1], "extra": 1}]})",
       {"Actions[0]", "Actions[1].arg", "Actions[1].component", "Actions[1].extra",
        "Actions[1].method", "Actions[1].target", "Actions[1].method"},
       {"Actions[1]"}},
      {R"({"Other": "X", "Aim": {"path": "Y"}, "Actions": [{}, {"target": "T", "method": "Hit"}],
           "Levels": [{"LevelObject": "Z", "Rewards": [{}, {"Marker": "M"}]}]})",
       {"Actions[0].method"},
       {"Actions[0]", "Actions[1]", "Aim", "Levels[0].LevelObject", "Levels[0].Rewards[1].Marker",
        "Other"}},
  };
  World world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.substr(0, 80));
    auto& e = world.createObject("O").addComponent<Everything>();
    NameSink sink;
    fields::loadRecord(Everything::staticType().fields(), &e, Json::parse(c.fields).value(), sink);
    EXPECT_EQ(sink.reported, c.reported);
    EXPECT_EQ(sink.referenced, c.referenced);
  }
}

TEST(FieldReportNames, CallersNameTheOutermostPart) {
  World world;
  auto& e = world.createObject("O").addComponent<Everything>();
  const RecordDesc& desc = Everything::staticType().fields();
  NameSink sink;
  fields::loadRecord(desc, &e, Json::parse(R"({"Cuont": 1, "Levels": [{"Nope": 2}]})").value(),
                     sink, "Outer.");
  fields::loadRecord(desc, &e, Json(3), sink, "Outer.");
  Vec3 v;
  fields::loadValue(*typeDescOf<Vec3>(), &v, Json("x"), sink, "transform.position");
  std::vector<int> numbers;
  fields::loadValue(*typeDescOf<std::vector<int>>(), &numbers, Json::parse(R"([1, true])").value(),
                    sink, "List");
  EXPECT_EQ(sink.reported, (std::vector<std::string>{"Outer.Cuont", "Outer.Levels[0].Nope", "Outer",
                                                     "transform.position", "List[1]"}));
}

TEST(SceneReportPaths, ReferencesNameTheObjectAndOriginTheyWereFoundIn) {
  // Two components of one object, its child, and one template instance whose components are
  // reported from two origins: an overridden one from the placing scene, the other from the
  // template's own content.
  World world;
  SceneLoader loader(testRegistry(), Resources(goodAssets()));
  loader.setLogReports(false);
  auto parsed = loader.parse(R"({
    "templates": {"T": {"components": [
      {"type": "Everything", "fields": {"Other": "Gone1"}},
      {"type": "TestButton", "fields": {"onClick": [{"target": "Gone2", "method": "Hit"}]}}]}},
    "objects": [
      {"name": "A", "components": [{"type": "Everything", "fields": {"Other": "Gone3"}},
                                   {"type": "Everything", "fields": {"Aim": "Gone4"}}],
       "children": [{"name": "B", "components": [{"type": "Everything", "fields": {"Other": "Gone5"}}]}]},
      {"name": "Holder", "children": [{"template": "T", "overrides": {"": {"Everything": {"Count": 2}}}}]}
    ]})",
                             "case.json");
  ASSERT_TRUE(parsed.file) << parsed.error;
  std::vector<std::string> texts;
  for (const SceneReport& r : loader.build(parsed.file, world.activeScene(), world))
    texts.push_back(r.text());
  const std::vector<std::string> expected{
      R"(case.json: object "A", component Everything, field "Other": unresolved reference "Gone3")",
      R"(case.json: object "A", component Everything, field "Aim": unresolved reference "Gone4")",
      R"(case.json: object "A/B", component Everything, field "Other": unresolved reference "Gone5")",
      R"(case.json: object "Holder/T", component Everything, field "Other": unresolved reference "Gone1")",
      R"(case.json: template T, object "T", component TestButton, field "onClick[0].target": unresolved reference "Gone2")",
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(world.activeScene().find("Holder/T")->getComponent<Everything>()->Count, 2)
      << "the override was applied";
}

}  // namespace
}  // namespace lr::test
