/*
 * Checks how Settings carries typed values between memory and a JSON file, and how it reacts when
 * that file is missing, damaged, unreadable or holds values it cannot keep. The fixture gives each
 * test a fresh folder, so one test's files cannot affect another. A test fills the file through
 * save() or by writing raw bytes, then calls load() and compares values and keys. Where logging
 * matters, a LogCapture is created before the call under test, so its lines show what that call
 * reported.
 */
#include "platform/engine/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public testing::Test {
 protected:
  fs::path file() const { return dir_ / "settings.json"; }
  // Where load() is expected to move a file it cannot use, so that the player's data is kept and
  // the normal path is free for the next save.
  fs::path corrupt() const { return dir_ / "settings.json.corrupt"; }
  test::TempDir dir_;
};

TEST_F(SettingsTest, ValuesSurviveSaveAndLoadWithTheirTypes) {
  Settings s(file());
  s.setInt("RewardAward", 2);
  s.setInt("Negative", -7);
  // 0.1f has no exact binary form, so the exact comparison after loading shows that the text in
  // the file has enough digits to give back the same float.
  s.setFloat("Volume", 0.1f);
  s.setString("Name", "Ada \"the\" driver\n");
  EXPECT_TRUE(s.hasUnsavedChanges());
  ASSERT_TRUE(s.save());
  EXPECT_FALSE(s.hasUnsavedChanges());

  Settings again(file());
  again.load();
  EXPECT_EQ(again.getInt("RewardAward"), 2);
  EXPECT_EQ(again.getInt("Negative"), -7);
  EXPECT_EQ(again.getFloat("Volume"), 0.1f);
  EXPECT_EQ(again.getString("Name"), "Ada \"the\" driver\n");
  // Insertion order, not sorted order, which would start with Name.
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"RewardAward", "Negative", "Volume", "Name"}));
  EXPECT_FALSE(again.hasUnsavedChanges());
}

TEST_F(SettingsTest, FileIsPrettyJsonInInsertionOrder) {
  Settings s(file());
  s.setInt("Zeta", 1);
  // Widened to double, 0.1f would print as 0.10000000149011612; the expected text needs the
  // shortest form that still reads back as the same float.
  s.setFloat("Alpha", 0.1f);
  s.setString("Mid", "x");
  s.setInt("Zeta", 5);  // replacing keeps the position
  ASSERT_TRUE(s.save());
  EXPECT_EQ(readFile(file(), lr::kMaxAssetFileBytes),
            "{\n  \"Zeta\": 5,\n  \"Alpha\": 0.1,\n  \"Mid\": \"x\"\n}\n");
  // toJson() gives the compact form without a final newline, while save() indents by two spaces
  // and ends the file with one.
  EXPECT_EQ(s.toJson(), R"({"Zeta":5,"Alpha":0.1,"Mid":"x"})");
}

TEST_F(SettingsTest, MissingAndWrongTypedKeysReadAsTheDefault) {
  Settings s(file());
  s.setInt("count", 3);
  s.setFloat("ratio", 1.5f);
  s.setString("name", "x");

  EXPECT_EQ(s.getInt("unknown"), 0);
  EXPECT_EQ(s.getInt("unknown", 9), 9);
  EXPECT_EQ(s.getFloat("unknown", 2.5f), 2.5f);
  EXPECT_EQ(s.getString("unknown", "fallback"), "fallback");

  // Reads do not convert between types: ratio holds 1.5, yet getInt returns the default instead of
  // 1, and an int is not widened for getFloat either.
  EXPECT_EQ(s.getInt("ratio", -1), -1);
  EXPECT_EQ(s.getInt("name", -1), -1);
  EXPECT_EQ(s.getFloat("count", -1), -1);
  EXPECT_EQ(s.getFloat("name", -1), -1);
  EXPECT_EQ(s.getString("count", "d"), "d");
  EXPECT_EQ(s.getString("ratio", "d"), "d");

  // Setting a key again replaces its type along with its value, so the old int can no longer be
  // read.
  s.setString("count", "now a string");
  EXPECT_EQ(s.getInt("count", -1), -1);
  EXPECT_EQ(s.getString("count"), "now a string");
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAll) {
  Settings s(file());
  s.setInt("a", 1);
  s.setInt("b", 2);
  // Saving here clears the unsaved mark, so the mark checked below can only come from the
  // deletions.
  ASSERT_TRUE(s.save());
  s.deleteKey("a");
  s.deleteKey("never there");
  EXPECT_FALSE(s.has("a"));
  EXPECT_TRUE(s.has("b"));
  EXPECT_TRUE(s.hasUnsavedChanges());
  ASSERT_TRUE(s.save());
  s.deleteAll();
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(s.toJson(), "{}");
  // The file still holds b at this point; unless the empty store replaces it, the load below would
  // bring b back.
  ASSERT_TRUE(s.save());

  Settings again(file());
  again.setInt("stale", 1);
  again.load();  // load replaces what was in memory
  EXPECT_TRUE(again.keys().empty());
}

TEST_F(SettingsTest, MissingFileIsAFirstRunWithoutErrors) {
  LogCapture capture;
  Settings s(file());
  s.load();
  EXPECT_TRUE(s.keys().empty());
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(fs::exists(corrupt()));
}

TEST_F(SettingsTest, BadFileIsReportedKeptAsCorruptAndDefaultsAreUsed) {
  struct Case {
    std::string content;
    std::string reason;
  };
  // Three kinds of bad input: text that does not parse, valid JSON whose root is not an object,
  // and content refused for its nesting or a zero byte. The last string needs its explicit length
  // of 20, because construction from the pointer alone would stop at the zero byte and leave a
  // valid object. That object takes 18 characters, which puts the zero byte at column 19.
  const Case cases[] = {
      {"not json at all", "not valid JSON"},
      {"{\"RewardAward\": 1,", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {"42", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      // Copying a value this deep used to overflow the stack at every start.
      {"{\"A\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"B\":1}",
       "nested deeper than 256 levels"},
      {std::string("{\"RewardAward\": 1}\0{", 20), "NUL byte at line 1, column 19"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters because the nested case alone is over 200,000 long.
    SCOPED_TRACE(c.content.substr(0, 40));
    // Without this, the copy kept by the previous case could satisfy the checks below.
    fs::remove(corrupt());
    ASSERT_TRUE(writeFileAtomic(file(), c.content));
    LogCapture capture;
    Settings s(file());
    s.load();
    EXPECT_TRUE(s.keys().empty());
    EXPECT_EQ(s.getInt("RewardAward"), 0);
    EXPECT_TRUE(capture.contains(LogLevel::Error, file().string()));
    EXPECT_TRUE(capture.contains(LogLevel::Error, c.reason));
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(readFile(corrupt(), lr::kMaxPlayerFileBytes), c.content);

    s.setInt("RewardAward", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(readFile(corrupt(), lr::kMaxPlayerFileBytes),
              c.content);  // saving does not touch the kept copy
  }
}

TEST_F(SettingsTest, UnreadableFileIsReportedAndMovedAside) {
  fs::create_directory(file());  // a folder where the file should be: reading fails
  LogCapture capture;
  Settings s(file());
  s.load();
  EXPECT_TRUE(s.keys().empty());
  EXPECT_TRUE(capture.contains(LogLevel::Error, file().string()));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "not a regular file (a folder)"));
  EXPECT_TRUE(fs::is_directory(corrupt()));
  s.setInt("k", 1);
  // A file cannot be renamed over a folder, so this save relies on load() having moved the folder
  // away.
  EXPECT_TRUE(s.save());
}

TEST_F(SettingsTest, SpecialOrOversizedFilesAreRefusedAndMovedAside) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  // Reading any of these to the end would block, never finish or take too much memory, so load()
  // has to judge the file before reading it all. /dev/zero, for one, has no end.
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file (a FIFO)"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file (a character device)"},
      {"oversized",
       [](const fs::path& p) {
         // The filler alone is as long as the limit and the JSON around it adds 9 bytes, so this
         // is a valid object refused purely for its size.
         ASSERT_TRUE(
             writeFileAtomic(p, "{\"a\": \"" + std::string(kMaxPlayerFileBytes, 'x') + "\"}"));
       },
       "larger than the limit of " + std::to_string(kMaxPlayerFileBytes) + " bytes"},
  };
  ::alarm(20);  // a FIFO that blocks the load would otherwise hang the test run
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(corrupt());
    c.make(file());
    LogCapture capture;
    Settings s(file());
    s.load();
    EXPECT_TRUE(s.keys().empty());
    // One line in total, so the reason and the place of the kept file must be in the same message.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(LogLevel::Error, file().string() + ": " + c.reason));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "kept as " + corrupt().string()));
    // symlink_status looks at the link itself; a plain exists() would follow it to /dev/zero and
    // report that the device is there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    EXPECT_TRUE(fs::exists(fs::symlink_status(corrupt())));
    s.setInt("k", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(readFile(file(), kMaxPlayerFileBytes), "{\n  \"k\": 1\n}\n");
    // mkfifo and create_symlink both fail if the path is taken, so the saved file has to go before
    // the next case.
    fs::remove(file());
  }
  ::alarm(0);
}

TEST_F(SettingsTest, UnreadablePermissionsAreReported) {
  if (test::runningAsRoot()) GTEST_SKIP() << "permissions do not bind root";
  // The content is valid and would give a = 1, so reading -1 below shows that nothing was loaded.
  ASSERT_TRUE(writeFileAtomic(file(), R"({"a": 1})"));
  ::chmod(file().c_str(), 0);
  LogCapture capture;
  Settings s(file());
  s.load();
  EXPECT_EQ(s.getInt("a", -1), -1);
  EXPECT_TRUE(capture.contains(LogLevel::Error, "Permission denied"));
}

TEST_F(SettingsTest, UnsupportedValuesAreSkippedWithAWarningAndTheRestLoads) {
  // The numbers sit around the limits: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // -2147483649 is one below the smallest int, 1e300 is beyond float, and 2147483647 is the
  // largest int and must be kept.
  ASSERT_TRUE(writeFileAtomic(file(), R"({
    "IsFirsttime": 1, "flag": true, "nothing": null, "list": [1], "obj": {"a": 1},
    "huge": 4294967296, "tiny": -2147483649, "far": 1e300, "edge": 2147483647, "f": 2.5,
    "s": "text"})"));
  LogCapture capture;
  Settings s(file());
  s.load();
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"IsFirsttime", "edge", "f", "s"}));
  EXPECT_EQ(s.getInt("IsFirsttime"), 1);
  EXPECT_EQ(s.getInt("edge"), 2147483647);
  EXPECT_EQ(s.getFloat("f"), 2.5f);
  EXPECT_EQ(s.getString("s"), "text");
  for (const char* key : {"flag", "nothing", "list", "obj", "huge", "tiny", "far"}) {
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "\"" + std::string(key) + "\"")) << key;
  }
  // A file with some unusable values is still a usable file and is not moved aside.
  EXPECT_FALSE(fs::exists(corrupt()));
}

TEST_F(SettingsTest, WarningsQuoteKeysAndValuesInShort) {
  const std::string longKey(5000, 'k');
  std::string list = "[";
  // The finished list is 8891 characters long: 6890 digits, 1999 commas and 2 brackets. Neither it
  // nor the key may appear whole in the warning.
  for (int i = 0; i < 2000; ++i) list += (i ? "," : "") + std::to_string(i);
  list += "]";
  ASSERT_TRUE(writeFileAtomic(file(), "{\"" + longKey + "\": " + list + ", \"ok\": 3}"));
  LogCapture capture;
  Settings s(file());
  s.load();
  EXPECT_EQ(s.getInt("ok"), 3);
  ASSERT_EQ(capture.lines().size(), 1u);
  const std::string line = capture.lines()[0].text;
  // The path's length depends on the system's temp folder, so it is added to the allowance instead
  // of being counted in the 250.
  EXPECT_LT(line.size(), file().string().size() + 250) << line;
  EXPECT_NE(line.find("[0,1,2,3"), std::string::npos) << line;
  EXPECT_NE(line.find("kkkk..."), std::string::npos) << line;
}

TEST_F(SettingsTest, NonFiniteFloatsAreRefused) {
  LogCapture capture;
  Settings s(file());
  s.setFloat("v", 1.0f);
  // JSON has no notation for NaN or infinity. A refused value must leave the earlier 1.0 in place,
  // and a new key must not appear.
  s.setFloat("v", std::numeric_limits<float>::quiet_NaN());
  s.setFloat("w", std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.getFloat("v"), 1.0f);
  EXPECT_FALSE(s.has("w"));
  EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(SettingsTest, InvalidUtf8StringStillSaves) {
  Settings s(file());
  // The byte 0xff cannot occur in UTF-8. Only the key's presence is checked after loading, not the
  // text it comes back with.
  s.setString("bad", "abc\xff");
  s.setInt("after", 4);
  ASSERT_TRUE(s.save());
  Settings again(file());
  again.load();
  EXPECT_EQ(again.getInt("after"), 4);
  EXPECT_TRUE(again.has("bad"));
}

TEST_F(SettingsTest, SaveFailureIsReturnedAndLogged) {
  LogCapture capture;
  Settings s(dir_ / "missing-folder" / "settings.json");
  s.setInt("a", 1);
  const IoResult r = s.save();
  EXPECT_FALSE(r);
  EXPECT_TRUE(capture.contains(LogLevel::Error, (dir_ / "missing-folder").string()));
  // The mark survives a failed save, so a caller can still tell that the values are not on disk.
  EXPECT_TRUE(s.hasUnsavedChanges());
}

}  // namespace
}  // namespace lr
