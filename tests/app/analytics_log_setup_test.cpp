// The game's analytics hook reaching the QA event file chosen by flag or by setting.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "services/AnalyticsEvents.h"
#include "tests/app/test_game.h"

namespace lr::app {
namespace {

// Games built from the same directory share one data root, which is how the second test hands a
// saved setting from one game to the next.
GameOptions optionsUnder(const test::TempDir& dir) {
  GameOptions options;
  options.dataDir = dir / "data-root";
  options.assetsRoot = dir / "assets";
  return options;
}

// A file that cannot be read gives an empty list. A line that does not parse still adds a default
// entry, so the sizes checked below count lines and not just valid events.
std::vector<Json> lines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::istringstream in(readFile(file, lr::kMaxAssetFileBytes).value_or(""));
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line).value_or(Json()));
  return out;
}

TEST(AnalyticsLogSetup, TheFlagSendsEveryEventToTheFileStampedWithRunTime) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  GameOptions options = optionsUnder(dir);
  options.analyticsLog = dir / "events.jsonl";
  Game game(options);
  // Moves the run time to 0.25 before the event is sent, which is the stamp expected below.
  game.tick(0.25);
  AnalyticsEvents::Event("MainMenu", "main_menu_started", "started");

  // The game is still alive here, so the event must reach the file as it is sent and not only at
  // shutdown.
  const std::vector<Json> written = lines(dir / "events.jsonl");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]["identifier"].asString(), "main_menu_started");
  EXPECT_EQ(written[0]["scene"].asString(), "MainMenu");
  EXPECT_EQ(written[0]["value"].asString(), "started");
  EXPECT_DOUBLE_EQ(written[0]["time"].asDouble(), 0.25);
}

TEST(AnalyticsLogSetup, TheSettingNamesTheFileWhenNoFlagIsGivenAndABadPathIsLogged) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  const auto file = dir / "from-setting.jsonl";
  {
    Game first(optionsUnder(dir));
    first.app().settings().setString(kAnalyticsLogSetting, file.string());
    // Saved and closed in its own scope, so the next game has to pick the path up from the stored
    // settings.
    first.app().settings().save();
  }
  {
    Game game(optionsUnder(dir));
    AnalyticsEvents::Event("a", "b", "c");
  }
  // One line, because the first game sent no event.
  EXPECT_EQ(lines(file).size(), 1u);

  // The capture starts before the game with the bad path is built, so an error logged during
  // construction is caught too.
  LogCapture log;
  GameOptions bad = optionsUnder(dir);
  bad.analyticsLog = dir / "no-such-folder" / "events.jsonl";
  Game game(bad);
  AnalyticsEvents::Event("a", "b", "c");  // goes nowhere, breaks nothing
  EXPECT_TRUE(log.contains(LogLevel::Error, "no-such-folder"));
}

TEST(AnalyticsLogSetup, UnderTheDriverTheFileStillGetsEveryEventTheDriverReads) {
  test::TempDir dir;
  test::writeTwoScenes(dir);
  Log::setStderrEnabled(false);
  GameOptions options = optionsUnder(dir);
  options.analyticsLog = dir / "events.jsonl";
  Game game(options);
  // Built after the game has its file log, so the test fails if the driver takes the events away
  // from the file.
  driver::Driver driver(game, 0.02);
  AnalyticsEvents::Event("MainMenu", "main_menu_ended", "ended");

  // The same single event must show up both in the driver's answer and in the file.
  const Json answer = Json::parse(driver.handleLine(R"({"cmd":"analytics"})")).value_or(Json());
  EXPECT_EQ(answer["events"].size(), 1u) << driver.handleLine(R"({"cmd":"analytics"})");
  const std::vector<Json> written = lines(dir / "events.jsonl");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]["identifier"].asString(), "main_menu_ended");
  Log::setStderrEnabled(true);
}

}  // namespace
}  // namespace lr::app
