/*
 * Writes events through the analytics log and reads the file back to check what reached the disk.
 * The tests cover appending across runs, file permissions, text that is too long or not valid
 * UTF-8, and a path that cannot be opened. A shared reader turns the file into one JSON value per
 * line, so a broken line shows up both as a failure and as a missing entry.
 */
#include "platform/sdk/analytics_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "tests/platform/engine/temp_dir.h"

namespace lr {
namespace {

// A file that cannot be read gives an empty list, which the callers notice through their line
// counts.
std::vector<Json> readLines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::optional<std::string> text = readFile(file, kMaxAssetFileBytes);
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    std::string error;
    std::optional<Json> parsed = Json::parse(line, &error);
    // The check does not stop the reader, so later lines are still examined and one bad line does
    // not hide another.
    EXPECT_TRUE(parsed) << "line is not JSON (" << error << "): " << line;
    if (parsed) out.push_back(*parsed);
  }
  return out;
}

TEST(AnalyticsLog, WritesOneJsonLinePerEventAndAppendsAcrossRuns) {
  test::TempDir dir;
  const auto file = dir / "events.jsonl";
  {
    // The inner block destroys the log at its end, so the second open below stands for a new run
    // of the program.
    auto log = AnalyticsLog::open(file);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write(1.5, "MainMenu", "main_menu_started", "started"));
    // Each line is on disk as soon as it is written, before the log is closed.
    EXPECT_EQ(readLines(file).size(), 1u);
  }
  {
    auto log = AnalyticsLog::open(file);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write(20.25, "Level Selection", "level_selection_started", "started"));
  }
  const std::vector<Json> lines = readLines(file);
  ASSERT_EQ(lines.size(), 2u);
  // Compares the whole object, so an extra or missing member fails as well.
  EXPECT_EQ(lines[0], Json::object({{"time", 1.5},
                                    {"scene", "MainMenu"},
                                    {"identifier", "main_menu_started"},
                                    {"value", "started"}}));
  EXPECT_EQ(lines[1]["scene"].asString(), "Level Selection");
  EXPECT_DOUBLE_EQ(lines[1]["time"].asDouble(), 20.25);

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives nobody
  // else access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AnalyticsLog, BadStringsStillGiveOneReadableLineEach) {
  const std::string longAscii(5000, 'x');
  // A two-byte character straddling the cut: it must go as a whole, not leave half a byte pair.
  const std::string straddling = std::string(AnalyticsLog::kMaxFieldBytes - 1, 'a') + "\xc3\xa9z";
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  // Each byte that cannot be decoded becomes one replacement character, EF BF BD: FF FE gives two,
  // a lone C3 at the end gives one. The last case passes its length, 7, because a plain literal
  // would end at the NUL.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"long", longAscii, std::string(AnalyticsLog::kMaxFieldBytes, 'x')},
      {"cut inside a character", straddling, std::string(AnalyticsLog::kMaxFieldBytes - 1, 'a')},
      {"invalid UTF-8", "bad\xff\xfe", "bad\xef\xbf\xbd\xef\xbf\xbd"},
      {"truncated sequence", "e\xc3", "e\xef\xbf\xbd"},
      {"quotes, newline and NUL", std::string("a\"b\nc\0d", 7), std::string("a\"b\nc\0d", 7)},
  };
  test::TempDir dir;
  const auto file = dir / "events.jsonl";
  auto log = AnalyticsLog::open(file);
  ASSERT_TRUE(log);
  // The same text goes into the three string fields, so the rules are checked for each of them.
  for (const Case& c : cases) EXPECT_TRUE(log->write(0, c.text, c.text, c.text)) << c.what;

  const std::vector<Json> lines = readLines(file);
  // A newline inside a text must be escaped; written raw, it would split its event and break this
  // count.
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(lines[i]["scene"].asString(), cases[i].expected);
    EXPECT_EQ(lines[i]["identifier"].asString(), cases[i].expected);
    EXPECT_EQ(lines[i]["value"].asString(), cases[i].expected);
  }
}

TEST(AnalyticsLog, AFileThatCannotBeOpenedIsRefusedWithItsPathAndReason) {
  test::TempDir dir;
  std::string error;
  // The parent folder does not exist and open() does not create it, so the system's own reason has
  // to reach the message.
  EXPECT_FALSE(AnalyticsLog::open(dir / "missing-folder" / "events.jsonl", &error));
  EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace lr
