// The compact tree the scene loader reads must see the same JSON as nlohmann's DOM: the same
// values, members in the same (sorted) order, the last of repeated keys, and the same merge
// patches for template overrides.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/field_json.h"

namespace lr::fields {
namespace {

using json = nlohmann::json;

// Back to nlohmann, member by member in tree order, to compare with its own parse.
json toJson(const JsonNode& n) {
  // Signed and unsigned integers are read through different accessors because neither type holds
  // the other's whole range: 18446744073709551615 does not fit an int64, and -7 does not fit a
  // uint64.
  switch (n.type()) {
    case JsonNode::Type::Null:
      return nullptr;
    case JsonNode::Type::Boolean:
      return n.boolean();
    case JsonNode::Type::Integer:
      return n.int64();
    case JsonNode::Type::Unsigned:
      return n.uint64();
    case JsonNode::Type::Float:
      return n.number();
    case JsonNode::Type::String:
      return std::string(n.str());
    case JsonNode::Type::Array: {
      // Starting from an explicit array keeps an empty one as []; a default json value would come
      // out as null. The object case below does the same for {}.
      json out = json::array();
      for (const JsonNode& e : n.items()) out.push_back(toJson(e));
      return out;
    }
    case JsonNode::Type::Object: {
      json out = json::object();
      // Assigning by key hides two mistakes: a repeated key would be overwritten and a wrong order
      // sorted away by nlohmann's map. That is why the tests also compare the result of keys().
      for (const JsonMember& m : n.members()) out[std::string(m.key)] = toJson(m.value);
      return out;
    }
  }
  // The switch returns for each listed kind, so this is only reached if type() gives a value
  // outside them.
  return nullptr;
}

// Lists the keys exactly as the tree stores them, with order and repeats intact, which toJson
// cannot show.
std::vector<std::string> keys(const JsonNode& n) {
  std::vector<std::string> out;
  for (const JsonMember& m : n.members()) out.emplace_back(m.key);
  return out;
}

// Each text is read three ways: by JsonTree, by nlohmann as the reference, and by lr::Json turned
// into a tree with treeOf. All three have to agree.
TEST(JsonTreeTest, ParsesLikeNlohmann) {
  // The long object writes 20 members out of order with "a" twice, so 19 remain: "A" comes first,
  // as capitals sort before small letters, and the accented key last, as its UTF-8 bytes are above
  // ASCII.
  const char* texts[] = {
      "null",
      "[true, false, 0, -7, 18446744073709551615, 2.5, -1e300, \"\", \"a\\u0000b\\n\"]",
      R"({"b": 1, "a": {"z": [], "y": {}}, "c": [[1], [2, [3]]]})",
      R"({"k": 1, "k": 2, "j": 0, "k": {"x": 3}})",  // the last "k" wins
      R"({"q":1,"p":2,"o":3,"n":4,"m":5,"l":6,"k":7,"j":8,"i":9,"h":10,"g":11,"f":12,"e":13,
          "d":14,"c":15,"b":16,"a":17,"a":18,"\u00e9":19,"A":20})",
      "  [ {\"type\": \"X\", \"fields\": {\"Speed\": 90}} ]  ",
      // Refused by the fast reader, accepted by nlohmann: the tree must still come out.
      "[18446744073709551616, -9223372036854775809, 1]",  // beyond 64 bits: floats
      "\xEF\xBB\xBF{\"bom\": true}",
  };
  // As deep as the tree allows.
  const std::string deep =
      std::string(JsonTree::kMaxDepth, '[') + "7" + std::string(JsonTree::kMaxDepth, ']');
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  all.push_back(deep);
  for (const std::string& text : all) {
    JsonTree::ParseError error;
    const JsonTree tree = JsonTree::parse(text, &error);
    EXPECT_TRUE(error.message.empty()) << text << ": " << error.message;
    const json expected = json::parse(text);
    // The game's own value type, turned into a tree, gives the same tree.
    const std::optional<lr::Json> value = lr::Json::parse(text);
    // Stops the test before the optional is dereferenced on the next line.
    ASSERT_TRUE(value) << text;
    EXPECT_TRUE(tree.root() == treeOf(*value).root()) << text;
    EXPECT_EQ(toJson(tree.root()), expected) << text;
    if (expected.is_object()) {
      // nlohmann iterates its objects in sorted key order with repeats already merged, so this is
      // the exact list the tree should hold.
      std::vector<std::string> want;
      for (const auto& [k, v] : expected.items()) want.push_back(k);
      EXPECT_EQ(keys(tree.root()), want) << text;
      for (const auto& [k, v] : expected.items()) {
        const JsonNode* found = tree.root().find(k);
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(toJson(*found), v) << k;
      }
      EXPECT_EQ(tree.root().find("absent"), nullptr);
    }
  }
}

TEST(JsonTreeTest, DeepNestingAndNulBytesAreRefusedByBothReaders) {
  struct Case {
    std::string text;
    std::string error;
  };
  // One level more than the deepest text accepted in the test above; together the two fix the
  // limit at exactly 256.
  const std::string tooDeep =
      std::string(JsonTree::kMaxDepth + 1, '[') + std::string(JsonTree::kMaxDepth + 1, ']');
  // The last text is given its length, 13, because a string made from the bare literal would end
  // at the NUL: 8 characters of object, the NUL, then 4 more.
  const Case cases[] = {
      {tooDeep, "nested deeper than 256 levels"},                   // valid for the fast reader
      {std::string(100000, '['), "nested deeper than 256 levels"},  // and its fallback
      {"{\"a\": " + tooDeep + "}", "nested deeper than 256 levels"},
      {std::string("{\"a\": 1}\0{\"b\"", 13), "NUL byte in the text"},
  };
  for (const Case& c : cases) {
    JsonTree::ParseError error;
    const JsonTree tree = JsonTree::parse(c.text, &error);
    // Failure messages show only the first 20 characters, since one text is 100000 brackets long.
    EXPECT_TRUE(tree.root().isNull()) << c.text.substr(0, 20);
    EXPECT_EQ(error.message, c.error) << c.text.substr(0, 20);
  }
  JsonTree::ParseError error;
  JsonTree::parse(std::string("[1,\n 2\0]", 9), &error);
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 3u);
}

// The parse limit is for text from outside; a value built by code turns into a tree whole.
TEST(JsonTreeTest, ValuesBuiltByCodeBecomeTreesAtAnyDepth) {
  constexpr size_t kDepth = 10000;
  lr::Json value(7);
  for (size_t i = 0; i < kDepth; ++i) {
    lr::Json outer = i % 2 ? lr::Json::array() : lr::Json::object();
    // Each wrapper takes over the value built so far by move, which avoids copying the whole chain
    // at every level. The void casts give both arms of the conditional the same type, whatever
    // push and set return.
    outer.isArray() ? void(outer.push(std::move(value))) : void(outer.set("k", std::move(value)));
    value = std::move(outer);
  }
  const JsonTree tree = treeOf(value);
  const JsonNode* node = &tree.root();
  for (size_t i = 0; i < kDepth; ++i) {
    ASSERT_EQ(node->size(), 1u) << i;
    // The outermost layer is an array, as the last i is 9999, and the layers alternate from there.
    // The descent asks each node for its kind, so it does not depend on that order.
    node = node->isArray() ? &node->items()[0] : node->find("k");
    ASSERT_NE(node, nullptr) << i;
  }
  // The value was built from a plain int, but a non-negative integer is stored as unsigned;
  // int64() still reads it.
  EXPECT_TRUE(node->isUnsigned());
  EXPECT_EQ(node->int64(), 7);
  EXPECT_TRUE(tree.root() == treeOf(value).root());
}

// Every pair is compared both ways round, so equality that looks at one side only, such as
// treating [1, 2] as equal to the longer [1, 2, 3], is caught.
TEST(JsonTreeTest, EqualityComparesValuesAndKinds) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {R"({"a": [1, {"b": null}], "c": "x"})", R"({"c": "x", "a": [1, {"b": null}]})", true},
      {"[0]", "[-0]", true},  // signed or unsigned storage of the same integer
      {"[1]", "[1.0]", false},
      {"[1]", "[\"1\"]", false},
      {"[-1]", "[18446744073709551615]", false},  // same bits, different values
      {"[1, 2]", "[1, 2, 3]", false},
      {R"({"a": {"b": [true]}})", R"({"a": {"b": [false]}})", false},
      {R"({"a": 1})", R"({"b": 1})", false},
  };
  for (const Case& c : cases) {
    // No error is collected here, so keep new texts valid: a failed parse leaves a null root, and
    // two failed texts would compare as equal.
    const JsonTree a = JsonTree::parse(c.a, nullptr);
    const JsonTree b = JsonTree::parse(c.b, nullptr);
    EXPECT_EQ(a.root() == b.root(), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(b.root() == a.root(), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(JsonTreeTest, SyntaxErrorsSayWhereAndLeaveAnEmptyTree) {
  struct Case {
    const char* text;
    size_t line, column;
    const char* message;
  };
  // Lines and columns count from 1, and columns count within the line. In the first text the
  // second line is a space, "b", a colon, a space and then the brace, which is column 7. When
  // input ends too early the column is one past the last character: "[1, 2" has 5 characters and
  // gives 6.
  const Case cases[] = {
      {"{\"a\": 1,\n \"b\": }", 2, 7,
       "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
      {"[1, 2", 1, 6, "syntax error while parsing array - unexpected end of input; expected ']'"},
      {"{} x", 1, 4,
       "syntax error while parsing value - invalid literal; last read: '{} x'; expected end of "
       "input"},
      {"", 1, 1,
       "syntax error while parsing value - unexpected end of input; expected '[', '{', "
       "or a literal"},
      {"[1]\n\n  @", 3, 3,
       "syntax error while parsing value - invalid literal; last read: '1]<U+000A><U+000A>  @'; "
       "expected end of input"},
      {"[\"\xC0\x80\"]", 1, 3,
       "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
       "'\"\xC0'"},
  };
  for (const Case& c : cases) {
    JsonTree::ParseError error;
    const JsonTree tree = JsonTree::parse(c.text, &error);
    EXPECT_TRUE(tree.root().isNull()) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
    // The whole message is compared, so any change of wording in the parser has to be made here
    // too.
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST(JsonTreeTest, MergePatchMatchesNlohmann) {
  struct Case {
    const char* target;
    const char* patch;
  };
  // The cases cover the merge rules: null removes a member, objects merge member by member, and
  // other values replace the target whole. In the third, r becomes {"x": 1, "z": 3} and s becomes
  // [9]. In the fourth, nulls inside a newly added object are dropped as well, so n is {"kept":
  // {}}.
  const Case cases[] = {
      {R"({"a": 1, "b": 2})", R"({"b": 3, "c": 4})"},
      {R"({"a": 1, "b": 2})", R"({"a": null})"},
      {R"({"r": {"x": 1, "y": 2}, "s": [1, 2]})", R"({"r": {"y": null, "z": 3}, "s": [9]})"},
      {R"({"a": 1})", R"({"n": {"deep": null, "kept": {"x": null}}})"},
      {R"([1, 2])", R"({"a": 1})"},
      {R"({"a": 1})", R"([1])"},
      {R"({"a": 1})", R"({})"},
  };
  for (const Case& c : cases) {
    const JsonTree target = JsonTree::parse(c.target, nullptr);
    const JsonTree patch = JsonTree::parse(c.patch, nullptr);
    JsonTree storage;
    const JsonNode merged = storage.mergePatch(target.root(), patch.root());
    json expected = json::parse(c.target);
    expected.merge_patch(json::parse(c.patch));
    EXPECT_EQ(toJson(merged), expected) << c.target << " + " << c.patch;
    // A patch that is not an object replaces the target, as [1] does, and then there are no keys
    // to compare.
    if (merged.isObject()) {
      std::vector<std::string> want;
      for (const auto& [k, v] : expected.items()) want.push_back(k);
      EXPECT_EQ(keys(merged), want) << c.target << " + " << c.patch;
    }
  }
}

}  // namespace
}  // namespace lr::fields
