#include "platform/engine/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using lr::Json;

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
  EXPECT_EQ(sampleRecord().dump(),
            R"({"RemoveAds":false,"Level":3,"Coins":1500,"ModeNo":0,)"
            R"("players":[{"Name":"Jeep","Locked":true}],"hashOfSaveData":""})");
}

TEST(Json, RoundTripKeepsOrderAndValues) {
  const Json record = sampleRecord();
  for (int indent : {-1, 0, 2, 4}) {
    std::string error;
    auto back = Json::parse(record.dump(indent), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, record);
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
  EXPECT_EQ(record.members()[1].key, "Level");
  EXPECT_EQ(record.size(), 6u);
  ASSERT_NE(record.find("Level"), nullptr);
  EXPECT_TRUE(record.find("Level")->isInteger());
  EXPECT_EQ(record.find("Level")->asInteger(), 7);
  EXPECT_EQ(record.find("Missing"), nullptr);
  EXPECT_TRUE(record.find("RemoveAds")->isBool());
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
  // Beyond 64 signed bits: not a signed integer, but still exact as an unsigned one.
  EXPECT_FALSE(v[5].isInteger());
  EXPECT_TRUE(v[5].isUnsigned());
  EXPECT_EQ(v[5].asUnsigned(), UINT64_MAX);
  EXPECT_EQ(v[5].asInteger(), INT64_MAX);  // clamped, never wrapped to -1
  EXPECT_FALSE(v[2].isUnsigned());
  EXPECT_EQ(v[2].asUnsigned(), 0u);
  EXPECT_EQ(parsed->dump(), "[1,1.0,-5,2500.0,9223372036854775807,18446744073709551615]");
}

TEST(Json, UnsignedValuesFromCodeDumpExactly) {
  EXPECT_EQ(Json(UINT64_MAX).dump(), "18446744073709551615");
  EXPECT_EQ(Json(uint64_t{1} << 63).dump(), "9223372036854775808");
  EXPECT_EQ(Json(INT64_MIN).dump(), "-9223372036854775808");
  // The same integer stays equal whichever type it came from; 2^64-1 is not -1.
  EXPECT_EQ(Json(7u), Json(7));
  EXPECT_FALSE(Json(UINT64_MAX) == Json(-1));
  EXPECT_EQ(*Json::parse("18446744073709551615"), Json(UINT64_MAX));
  EXPECT_EQ(Json(2.0), Json(2));  // numbers compare by value
}

TEST(Json, ObjectsAndArraysFromInitializerLists) {
  const Json j = Json::object({{"name", "Jeep"},
                               {"wheels", 4},
                               {"tags", Json::array({"fast", 1, nullptr, false})},
                               {"name", "Truck"}});
  // A repeated key replaces the value in its first place, as set() does.
  EXPECT_EQ(j.dump(), R"({"name":"Truck","wheels":4,"tags":["fast",1,null,false]})");
  EXPECT_EQ(j["wheels"].asInteger(-1), 4);
  EXPECT_EQ(j["missing"].asInteger(-1), -1);
  EXPECT_TRUE(j["missing"].isNull());
  EXPECT_EQ(j["name"].asDouble(2.5), 2.5);  // a string is no number: the fallback
  EXPECT_TRUE(j["tags"]["x"].isNull());     // no members in an array
  EXPECT_EQ(j["tags"][0], Json("fast"));
  EXPECT_TRUE(j["tags"][4].isNull());  // past the end
  EXPECT_TRUE(j[0].isNull());          // an object has no elements (and 0 is no key)
  EXPECT_FALSE(Json(3).asBool(false));
  EXPECT_TRUE(Json(true).asBool(false));
  EXPECT_EQ(Json::array().dump(4), "[]");
  EXPECT_EQ(Json::object({{"a", Json::object()}}).dump(2), "{\n  \"a\": {}\n}");
}

// Values built by code are not bound by the parser's depth limit: copying, comparing, dumping
// and destroying them must not recurse once per level.
TEST(Json, ValuesOfAnyDepthCopyCompareDumpAndDestroy) {
  constexpr int kDepth = 200000;
  Json arrays;
  for (int i = 0; i < kDepth; ++i) {
    Json outer = Json::array();
    outer.push(std::move(arrays));
    arrays = std::move(outer);
  }
  Json objects = Json::object();
  Json* inner = &objects;
  for (int i = 0; i < kDepth; ++i) {
    inner->set("a", Json::object());
    inner = inner->find("a");
  }
  for (const Json* deep : {&arrays, &objects}) {
    Json copy = *deep;
    EXPECT_TRUE(copy == *deep);
    Json other = *deep;
    other = Json(1);  // assignment over a deep value destroys it
    EXPECT_FALSE(other == *deep);
    const std::string text = deep->dump();
    EXPECT_EQ(text.size(), deep == &arrays ? 2u * kDepth + 4 : 6u * kDepth + 2);
    EXPECT_EQ(deep->brief(20).size(), 23u);
    std::string error;
    EXPECT_FALSE(Json::parse(text, &error));  // the parser still refuses such text
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  }
  // A deep value moved into an element of itself's copy, then everything destroyed.
  Json holder = Json::array({arrays});
  holder.push(std::move(arrays));
  EXPECT_EQ(holder.size(), 2u);
}

TEST(Json, RawNulBytesAreRefusedWherever) {
  struct Case {
    std::string text;
    const char* where;
  };
  const Case cases[] = {
      {std::string("{\"cmd\":\"scene\"}\0garbage", 23), "line 1, column 16"},
      {std::string("{\"a\":\"x\0y\"}", 12), "line 1, column 8"},
      {std::string("[1,\n\0]", 6), "line 2, column 1"},
      {std::string("\0", 1), "line 1, column 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Json::parse(c.text, &error)) << c.where;
    EXPECT_NE(error.find(std::string("NUL byte at ") + c.where), std::string::npos) << error;
  }
}

TEST(Json, BriefCutsLongValuesAndErrorsStayShort) {
  const Json big = Json::object({{"text", std::string(100000, 'x')}, {"n", 1}});
  const std::string b = big.brief(30);
  EXPECT_EQ(b, R"({"text":"xxxxxxxxxxxxxxxxxxxxx...)");
  EXPECT_EQ(Json(12).brief(30), "12");
  // A syntax error inside a huge token quotes only its start.
  std::string error;
  EXPECT_FALSE(Json::parse("[\"" + std::string(100000, 'y') + "\\u12\"]", &error));
  EXPECT_LT(error.size(), 300u) << error.size();
  EXPECT_NE(error.find("last read: '\"yyyy"), std::string::npos) << error;
}

TEST(Json, ManyRepeatedKeysKeepFirstPlacesAndLastValues) {
  std::string text = "{";
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 500; ++k)
      text += (text.size() > 1 ? "," : "") + ("\"k" + std::to_string(k) + "\":") +
              std::to_string(round * 1000 + k);
  text += "}";
  auto parsed = Json::parse(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 500u);
  for (int k = 0; k < 500; k += 37) {
    EXPECT_EQ(parsed->members()[static_cast<size_t>(k)].key, "k" + std::to_string(k));
    EXPECT_EQ(parsed->members()[static_cast<size_t>(k)].value.asInteger(), 2000 + k);
  }
}

TEST(Json, StringsAreEscapedAndSurviveRoundTrip) {
  Json j = Json::object();
  j.set("text", "quote \" backslash \\ newline \n tab \t \xc3\xa9");
  auto back = Json::parse(j.dump());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->find("text")->asString(), "quote \" backslash \\ newline \n tab \t \xc3\xa9");
  // Invalid UTF-8 set by code is written, not thrown.
  Json bad = Json::object();
  bad.set("s", std::string("\xff\xfe"));
  EXPECT_TRUE(Json::parse(bad.dump()));
}

// Every string is written as the library writes it: short escapes, \u00XX for other control
// bytes, well-formed UTF-8 as it is, and one U+FFFD for each ill-formed part.
TEST(Json, StringsDumpWithTheLibrarysEscapesAndReplacements) {
  using namespace std::string_literals;
  struct Case {
    std::string value;
    std::string text;
  };
  const Case cases[] = {
      {"q\"b\\s/"s, "\"q\\\"b\\\\s/\""},
      {"\x01\x08\x09\x0a\x0c\x0d\x1f\x7f"s, "\"\\u0001\\b\\t\\n\\f\\r\\u001f\x7f\""},
      {"nul\x00x"s, "\"nul\\u0000x\""},
      {"\xe2\x82\xac"s, "\"\xe2\x82\xac\""},
      {"\xf0\x9f\x98\x80"s, "\"\xf0\x9f\x98\x80\""},
      {"\xff\xfe"s, "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"a\xc3"s, "\"a\xef\xbf\xbd\""},  // cut short by the end
      {"\xc3("s, "\"\xef\xbf\xbd(\""},  // the breaking byte is read afresh
      {"\xe0\x80\x80"s, "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // overlong
      {"\xe0\xa0\x80"s, "\"\xe0\xa0\x80\""},
      {"\xed\xa0\x80"s, "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate
      {"\xed\x9f\xbf"s, "\"\xed\x9f\xbf\""},
      {"\xf0\x8f\xbf\xbf"s, "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xf4\x90\x80\x80"s,
       "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // past U+10FFFF
      {"\xf4\x8f\xbf\xbf"s, "\"\xf4\x8f\xbf\xbf\""},
      {"\xc0\xaf"s, "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {"\xe2\x82x"s, "\"\xef\xbf\xbdx\""},
      {"\x80x"s, "\"\xef\xbf\xbdx\""},
      {"\xf0\x9f\x98\xc3\xa9"s, "\"\xef\xbf\xbd\xc3\xa9\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Json(c.value).dump(), c.text);
    // As a key as well, and what is written reads back as the same text.
    const std::string object = Json::object({{c.value, 1}}).dump();
    EXPECT_EQ(object, "{" + c.text + ":1}");
    const std::optional<Json> back = Json::parse(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(back->dump(), c.text);
  }
}

TEST(Json, ParseErrorsAreReportedWithPosition) {
  struct Case {
    const char* text;
    const char* expectInError;
  };
  const Case cases[] = {
      {"", "line 1, column 1"},           {"{\"a\": 1,", "unexpected end of input"},
      {"{\"a\": 1}\n garbage", "line 2"}, {"not json", "syntax error"},
      {"{\"a\": tru}", "column"},         {"{\"a\" 1}", "syntax error"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Json::parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.expectInError), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
  }
  EXPECT_FALSE(Json::parse("[1,2"));              // no error pointer: still refused
  EXPECT_FALSE(Json::parse(std::string_view()));  // no text at all, not even a buffer
}

TEST(Json, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep(100000, '[');
  std::string error;
  EXPECT_FALSE(Json::parse(deep + std::string(100000, ']'), &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos);
  // Brackets inside strings do not count.
  EXPECT_TRUE(Json::parse("[\"" + deep + "\"]"));
  std::string ok = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
  EXPECT_TRUE(Json::parse(ok));
}

TEST(Json, TooDeepValuesCanBeCutInsteadOfRefused) {
  const auto nest = [](const std::string& open, const std::string& inner, const std::string& close,
                       int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  // 100,000 levels inside an otherwise good list: the list survives, the entry is cut.
  const std::string text = R"({"scenes": ["A", )" + nest("[", "", "]", 100000) +
                           R"(, "B"], "n": )" + nest("{\"k\":", "1", "}", 3000) + "}";
  std::string error;
  EXPECT_FALSE(Json::parse(text, &error));
  EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  const std::optional<Json> cut = Json::parse(text, &error, Json::Deep::CutToNull);
  ASSERT_TRUE(cut) << error;
  const Json& scenes = (*cut)["scenes"];
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_EQ(scenes[0], Json("A"));
  EXPECT_EQ(scenes[2], Json("B"));
  // The entry keeps the levels the limit leaves after the root object and the list; then null.
  const Json* deepest = &scenes[1];
  int arrays = 0;
  for (; deepest->isArray(); ++arrays) {
    ASSERT_EQ(deepest->size(), 1u);
    deepest = &(*deepest)[0];
  }
  EXPECT_TRUE(deepest->isNull());
  EXPECT_EQ(arrays, Json::kMaxDepth - 2);
  // An object cut the same way, its key kept.
  const Json* k = &(*cut)["n"];
  int objects = 0;
  for (; k->isObject(); ++objects) k = &(*k)["k"];
  EXPECT_TRUE(k->isNull());
  EXPECT_EQ(objects, Json::kMaxDepth - 1);
  // Values within the limit are read alike either way, repeated keys included.
  const std::string fine = R"({"a": [1, {"b": 2, "b": 3}], "c": null})";
  EXPECT_EQ(*Json::parse(fine, nullptr, Json::Deep::CutToNull), *Json::parse(fine));
}

// parse takes a fast reader first and falls back for what it refuses: for any text the result
// is the fallback's alone, value or error, whichever nesting rule is asked for.
TEST(Json, FastReaderAndFallbackGiveTheSameResult) {
  const std::string tooDeep = std::string(300, '[') + std::string(300, ']');
  const std::string texts[] = {
      "18446744073709551616",  // beyond 64 bits: a fraction
      "-9223372036854775809",
      "123456789012345678901234567890",
      R"({"k": 18446744073709551615, "n": -9223372036854775808, "z": -0, "f": -0.0})",
      "[1.5e308, 2.2250738585072014e-308, 4.9e-324, 1e-400, -1e-400, 0.1, 1e23, 2.5E+3]",
      "1e400",
      "\xEF\xBB\xBF{\"a\": 1}",  // byte order mark
      "\xEF\xBB\xBF",
      "",
      " \t\r\n[1] \n",
      R"(["\ud83d\ude00", "\u00e9\u0000", "\/"])",
      R"(["\udc00"])",
      R"(["\ud800"])",
      "[\"\xed\xa0\x80\"]",  // an encoded surrogate
      "[\"\xc3\"]",
      R"({"a": 1, "a": [2], "b": 3, "a": {"c": 4}})",
      R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k3":9,"k9":10})",
      tooDeep,
      "[" + tooDeep + ", 1]",
      std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']'),
      "[1,]",
      "{\"a\" 1}",
      "[1] [2]",
  };
  for (const std::string& text : texts) {
    for (Json::Deep deep : {Json::Deep::Refuse, Json::Deep::CutToNull}) {
      std::string fastError, fallbackError;
      const std::optional<Json> fast = Json::parse(text, &fastError, deep);
      const std::optional<Json> fallback = Json::parseByFallback(text, &fallbackError, deep);
      ASSERT_EQ(fast.has_value(), fallback.has_value()) << text << ": " << fallbackError;
      if (fast) {
        EXPECT_EQ(*fast, *fallback) << text;
        EXPECT_EQ(fast->dump(), fallback->dump()) << text;  // the same kinds of number
      } else {
        EXPECT_EQ(fastError, fallbackError) << text;
      }
    }
  }
  // What the fallback accepts that a 64-bit integer reader does not.
  const Json big = *Json::parse("18446744073709551616");
  EXPECT_FALSE(big.isUnsigned());
  EXPECT_EQ(big.asDouble(), 18446744073709551616.0);
  EXPECT_EQ(*Json::parse("\xEF\xBB\xBF{\"a\": 1}"), Json::object({{"a", 1}}));
  std::string error;
  EXPECT_FALSE(Json::parse(tooDeep, &error));
  EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
}

TEST(Json, DuplicateKeysKeepFirstPositionAndLastValue) {
  auto parsed = Json::parse(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->size(), 2u);
  EXPECT_EQ(parsed->find("a")->asInteger(), 3);
  EXPECT_EQ(parsed->members()[0].key, "a");
  // Later places close up; a container value replaces a number.
  auto mixed = Json::parse(R"({"a": 1, "b": 2, "a": 3, "c": 4, "b": {"x": 1}, "d": [5]})");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->dump(), R"({"a":3,"b":{"x":1},"c":4,"d":[5]})");
}

TEST(Json, NonFiniteNumbersDumpAsNull) {
  Json j = Json::array();
  j.push(std::numeric_limits<double>::infinity());
  EXPECT_EQ(j.dump(), "[null]");
}

// The save file's digest is over the dumped text, so fractions keep exactly this form: the
// shortest digits that read back the same, ".0" on whole values, two-digit exponents.
TEST(Json, FractionsDumpInTheShortestFormThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"},
      {1.0, "1.0"},
      {-0.0, "-0.0"},
      {1.0 / 3, "0.3333333333333333"},
      {1.0 / 60, "0.016666666666666666"},
      {1e15, "1e+15"},
      {1e20, "1e+20"},
      {123456789012345680000.0, "1.2345678901234568e+20"},
      {1e-7, "1e-07"},
      {-2.5e-5, "-2.5e-05"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Json(c.value).dump(), c.text);
    if (std::isfinite(c.value)) {
      EXPECT_EQ(Json::parse(c.text)->asDouble(), c.value) << c.text;
    }
  }
}

// Parsing and dumping keep working buffers per thread: threads at once must not see each
// other's values.
TEST(Json, ThreadsParseAndDumpAtOnce) {
  constexpr int kThreads = 4;
  std::vector<std::string> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      for (int i = 0; i < 2000; ++i) {
        const Json value = Json::object(
            {{"thread", t}, {"i", i}, {"list", Json::array({t, Json::object({{"i", i}}), "x"})}});
        const std::string text = value.dump();
        const std::optional<Json> back = Json::parse(text);
        if (!back || !(*back == value) || back->dump() != text) {
          mismatches[static_cast<size_t>(t)] = text;
          return;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& m : mismatches) EXPECT_EQ(m, "");
}

}  // namespace
