/*
 * Checks that JSON values keep the order in which their members were set or read, through
 * building, dumping and parsing. One sample record feeds the dump, round-trip and lookup tests,
 * which compare exact text and member positions. Parsing gives an empty result on bad input and
 * fills an error text if the caller passed a string for it. The remaining tests cover the edges:
 * number ranges, escaping, nesting depth, repeated keys and values JSON cannot express.
 */
#include "platform/sdk/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using lr::Json;

// The order of the set calls is the order the tests expect. They check six members and look at
// positions 0, 1, 2 and 5, so adding or moving a member here means changing them too.
Json sampleRecord() {
  Json players = Json::array();
  Json car = Json::object();
  car.set("Name", "Jeep");
  car.set("Locked", true);
  players.push(car);
  Json record = Json::object();
  record.set("RemoveAds", false);
  record.set("Level", 3);
  record.set("Coins", 1500);
  record.set("ModeNo", 0);
  record.set("players", players);
  record.set("hashOfSaveData", "");
  return record;
}

TEST(Json, PrettyDumpKeepsMemberOrderWithFourSpaceIndent) {
  EXPECT_EQ(sampleRecord().dump(4),
            "{\n"
            "    \"RemoveAds\": false,\n"
            "    \"Level\": 3,\n"
            "    \"Coins\": 1500,\n"
            "    \"ModeNo\": 0,\n"
            "    \"players\": [\n"
            "        {\n"
            "            \"Name\": \"Jeep\",\n"
            "            \"Locked\": true\n"
            "        }\n"
            "    ],\n"
            "    \"hashOfSaveData\": \"\"\n"
            "}");
  // Without an argument the dump is one line with no spaces after colons or commas.
  EXPECT_EQ(sampleRecord().dump(),
            R"({"RemoveAds":false,"Level":3,"Coins":1500,"ModeNo":0,)"
            R"("players":[{"Name":"Jeep","Locked":true}],"hashOfSaveData":""})");
}

TEST(Json, RoundTripKeepsOrderAndValues) {
  const Json record = sampleRecord();
  // The indent affects white space alone, so every variant must parse back to an equal record.
  for (int indent : {-1, 0, 2, 4}) {
    std::string error;
    auto back = Json::parse(record.dump(indent), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, record);
    // Stops the test here if the count is wrong, since the lines below index into the members.
    ASSERT_EQ(back->members().size(), 6u);
    EXPECT_EQ(back->members()[0].key, "RemoveAds");
    EXPECT_EQ(back->members()[2].key, "Coins");
    EXPECT_EQ(back->members()[5].key, "hashOfSaveData");
    EXPECT_EQ(back->dump(4), record.dump(4));
  }
  // Order of a parsed document is the document's, not sorted.
  auto parsed = Json::parse(R"({"z": 1, "a": 2, "m": 3})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(Json, SetReplacesInPlaceAndFindChecksTypes) {
  Json record = sampleRecord();
  record.set("Level", 7);
  // Replacing a value leaves its key at position 1 instead of moving it to the end, and the size
  // stays 6.
  EXPECT_EQ(record.members()[1].key, "Level");
  EXPECT_EQ(record.size(), 6u);
  // Must hold before the lines below dereference the result, as find gives null for a missing key.
  ASSERT_NE(record.find("Level"), nullptr);
  EXPECT_TRUE(record.find("Level")->isInteger());
  EXPECT_EQ(record.find("Level")->asInteger(), 7);
  EXPECT_EQ(record.find("Missing"), nullptr);
  EXPECT_TRUE(record.find("RemoveAds")->isBool());
  // A bool does not pass as the integer 0 or 1.
  EXPECT_FALSE(record.find("RemoveAds")->isInteger());
  EXPECT_TRUE(record.find("players")->isArray());
  EXPECT_EQ(record.find("players")->items()[0].find("Name")->asString(), "Jeep");
  // Wrong-type reads give the neutral value.
  EXPECT_EQ(record.find("players")->asString(), "");
  EXPECT_EQ(record.find("hashOfSaveData")->asInteger(), 0);
  // Members of a non-object are never found.
  EXPECT_EQ(record.find("players")->find("Name"), nullptr);
}

TEST(Json, NumbersKeepIntegerAndFractionApart) {
  // The way a number is written decides its type: 1.0 equals 1 but is no integer. The last two are
  // 2^63 - 1, the largest signed 64-bit value, and 2^64 - 1, which does not fit.
  auto parsed = Json::parse(R"([1, 1.0, -5, 2.5e3, 9223372036854775807, 18446744073709551615])");
  ASSERT_TRUE(parsed);
  const auto& v = parsed->items();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_TRUE(v[0].isInteger());
  EXPECT_FALSE(v[1].isInteger());
  EXPECT_TRUE(v[1].isNumber());
  EXPECT_EQ(v[2].asInteger(), -5);
  EXPECT_DOUBLE_EQ(v[3].asDouble(), 2500.0);
  EXPECT_TRUE(v[4].isInteger());
  EXPECT_EQ(v[4].asInteger(), INT64_MAX);
  // Beyond 64 signed bits: a number, but not an integer.
  EXPECT_FALSE(v[5].isInteger());
  EXPECT_TRUE(v[5].isNumber());
}

TEST(Json, StringsAreEscapedAndSurviveRoundTrip) {
  Json j = Json::object();
  // A quote, backslash, newline or tab may not stand raw inside a JSON string, so the dump has to
  // escape them for the parse below to succeed.
  j.set("text", "quote \" backslash \\ newline \n tab \t \xc3\xa9");
  auto back = Json::parse(j.dump());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->find("text")->asString(), "quote \" backslash \\ newline \n tab \t \xc3\xa9");
  // Invalid UTF-8 set by code is written, not thrown.
  Json bad = Json::object();
  // The bytes 0xFF and 0xFE never occur in UTF-8. The check is that the dump can be parsed, not
  // that these bytes come back.
  bad.set("s", std::string("\xff\xfe"));
  EXPECT_TRUE(Json::parse(bad.dump()));
}

TEST(Json, ParseErrorsAreReportedWithPosition) {
  struct Case {
    const char* text;
    const char* expectInError;
  };
  // In the third case a complete object is followed by more text, which is refused and reported on
  // the line where that text stands.
  const Case cases[] = {
      {"", "line 1, column 1"},           {"{\"a\": 1,", "unexpected end of input"},
      {"{\"a\": 1}\n garbage", "line 2"}, {"not json", "syntax error"},
      {"{\"a\": tru}", "column"},         {"{\"a\" 1}", "syntax error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Json::parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.expectInError), std::string::npos) << c.text << " -> " << error;
    // The parser library's own exception tag must not show in the message given to callers.
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
  }
  EXPECT_FALSE(Json::parse("[1,2"));  // no error pointer: still refused
}

TEST(Json, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep(100000, '[');
  std::string error;
  // The brackets are balanced, so the refusal is due to depth alone. A parser that recursed once
  // per level could exhaust the stack on 100000 levels.
  EXPECT_FALSE(Json::parse(deep + std::string(100000, ']'), &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  // Brackets inside strings do not count.
  EXPECT_TRUE(Json::parse("[\"" + deep + "\"]"));
  // Exactly kMaxDepth levels are still accepted.
  std::string ok = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
  EXPECT_TRUE(Json::parse(ok));
}

TEST(Json, DuplicateKeysKeepFirstPositionAndLastValue) {
  auto parsed = Json::parse(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 2u);
  // "a" takes the later value 3 but keeps position 0, and the object has two members, not three.
  EXPECT_EQ(parsed->find("a")->asInteger(), 3);
  EXPECT_EQ(parsed->members()[0].key, "a");
}

TEST(Json, NonFiniteNumbersDumpAsNull) {
  Json j = Json::array();
  // JSON has no way to write infinity, so the dump stays valid but the number is lost.
  j.push(std::numeric_limits<double>::infinity());
  EXPECT_EQ(j.dump(), "[null]");
}

}  // namespace
