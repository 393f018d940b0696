// Overrides that replace a template's arrays with shorter ones: the instance gets exactly the
// override's elements (defaults for what they leave out, nothing left from the template's
// longer array), and other placements of the same template keep the template's arrays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

namespace lr::test {
namespace {

constexpr const char* kScene = R"({
  "templates": {
    "Track": {
      "name": "Track",
      "components": [{"type": "Everything", "fields": {
        "Numbers": [1, 2, 3],
        "Levels": [
          {"isTimeBased": true, "Minutes": 2, "Rewards": [{"Amount": 500}, {"Amount": 20}]},
          {"Minutes": 3}
        ]}}]
    }
  },
  "objects": [
    {"template": "Track", "name": "Shrunk", "overrides": {"": {"Everything": {
      "Numbers": [9], "Levels": [{"Rewards": [{"Amount": 7}]}]}}}},
    {"template": "Track", "name": "Emptied", "overrides": {"": {"Everything": {
      "Numbers": [], "Levels": []}}}},
    {"template": "Track", "name": "Plain"}
  ]
})";

TEST(TemplateArrayOverride, ShorterArraysReplaceTheTemplatesWholly) {
  World world;
  SceneLoader loader(testRegistry(), Resources(goodAssets()));
  ParseResult parsed = loader.parse(kScene, "case.json");
  ASSERT_TRUE(parsed.file) << parsed.error;
  for (const SceneReport& r : loader.build(parsed.file, world.activeScene(), world))
    ADD_FAILURE() << r.text();
  auto component = [&](const char* name) {
    GameObject* o = world.activeScene().find(name);
    return o ? o->getComponent<Everything>() : nullptr;
  };

  const Everything* shrunk = component("Shrunk");
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(shrunk->Numbers, (std::vector<int>{9}));
  ASSERT_EQ(shrunk->Levels.size(), 1u);
  EXPECT_FALSE(shrunk->Levels[0].isTimeBased) << "not the template's first element";
  EXPECT_EQ(shrunk->Levels[0].Minutes, 0);
  ASSERT_EQ(shrunk->Levels[0].Rewards.size(), 1u);
  EXPECT_EQ(shrunk->Levels[0].Rewards[0].Amount, 7);

  const Everything* emptied = component("Emptied");
  ASSERT_NE(emptied, nullptr);
  EXPECT_TRUE(emptied->Numbers.empty());
  EXPECT_TRUE(emptied->Levels.empty());

  // Placed after the overridden ones: the template itself is unchanged.
  const Everything* plain = component("Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(plain->Levels.size(), 2u);
  EXPECT_TRUE(plain->Levels[0].isTimeBased);
  EXPECT_EQ(plain->Levels[0].Minutes, 2);
  ASSERT_EQ(plain->Levels[0].Rewards.size(), 2u);
  EXPECT_EQ(plain->Levels[0].Rewards[1].Amount, 20);
  EXPECT_EQ(plain->Levels[1].Minutes, 3);
}

}  // namespace
}  // namespace lr::test
