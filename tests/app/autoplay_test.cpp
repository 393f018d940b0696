// The level bot: it wins a level by the player's own inputs (the instruction's OK pressed
// through the pointer router, the car driven onto the parking point and held there until the
// bar fills, the outcome dialog clicked through), loses a level that cannot be won, and
// reports each run as one JSON line that the table reads back.

#include "app/autoplay/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/autoplay/pair_runner.h"
#include "app/autoplay/result.h"
#include "app/cli.h"
#include "app/driver/driver.h"
#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "tests/app/autoplay_fixture.h"

namespace lr::test {
namespace {

using autoplay::Pair;
using autoplay::PairResult;
using autoplay::RunOptions;

TEST(AutoplayPairs, ParseOnePairOrAllAndRefuseTheRest) {
  EXPECT_EQ(autoplay::parsePairs("3:5"), (std::vector<Pair>{{3, 5}}));
  EXPECT_EQ(autoplay::parsePairs("0:15"), (std::vector<Pair>{{0, 15}}));
  const auto all = autoplay::parsePairs("all");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 90u);
  EXPECT_EQ(all->front(), (Pair{0, 1}));
  EXPECT_EQ(all->back(), (Pair{5, 15}));
  for (const char* bad : {"", "3", "6:1", "-1:1", "0:0", "0:16", "0:1x", " 0:1", "0:", ":1", "All"})
    EXPECT_FALSE(autoplay::parsePairs(bad)) << "'" << bad << "'";
}

TEST(AutoplayResults, TheJsonLineReadsBackAndTheTableSumsItUp) {
  const std::vector<PairResult> runs = {
      {{0, 1}, true, "", 42.5, 0, 500, 2550, 3},
      {{0, 2}, false, "Time is up", 90, 0, 0, 5400, 3},
      {{2, 7}, true, "", 12.25, 100, 600, 735, 3},
      {{2, 7}, true, "", 20, 100, 600, 1200, 4},
  };
  for (const PairResult& r : runs) {
    const std::string line = autoplay::toJsonLine(r);
    SCOPED_TRACE(line);
    const auto back = autoplay::fromJsonLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pair, r.pair);
    EXPECT_EQ(back->won, r.won);
    EXPECT_EQ(back->reason, r.reason);
    EXPECT_DOUBLE_EQ(back->seconds, r.seconds);
    EXPECT_EQ(back->coinsAfter, r.coinsAfter);
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->seed, r.seed);
  }
  EXPECT_EQ(autoplay::toJsonLine(runs[1]),
            R"({"mode":0,"level":2,"result":"lost","reason":"Time is up","seconds":90.0,)"
            R"("coinsBefore":0,"coinsAfter":0,"frames":5400,"seed":3})");
  for (const char* bad : {"", "[]", R"({"mode":6,"level":1,"result":"won"})",
                          R"({"mode":0,"level":1,"result":"maybe"})"})
    EXPECT_FALSE(autoplay::fromJsonLine(bad)) << bad;

  std::ostringstream table;
  autoplay::printTable(runs, table);
  const std::string text = table.str();
  // Mode 0: level 1 won in 42 s (rounded), level 2 lost, the rest not run.
  EXPECT_NE(text.find("mode 0       42    x    ."), std::string::npos) << text;
  // Mode 2, level 7: the slower of its two wins.
  EXPECT_NE(text.find("   20    ."), std::string::npos) << text;
  EXPECT_NE(text.find("won 3 of 4 runs (2 of 3 pairs won every time); slowest win 0:1 in 42.5 s; "
                      "median time to win 20.0 s"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("lost 0:2 (seed 3): Time is up"), std::string::npos) << text;
}

class AutoplayRunTest : public ::testing::Test {
 protected:
  RunOptions options(double limit = 120) {
    RunOptions o;
    o.assetsRoot = dir_ / "assets";
    o.scratch = dir_ / "runs";
    o.seed = 5;
    o.limit = limit;
    return o;
  }
  PairResult play(const BotLevel& level, double limit = 120) {
    writeBotLevel(dir_, level);
    return autoplay::runPair({0, 7}, options(limit));
  }
  // The save file the run left in its kept data folder.
  Json savedProgress() {
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "runs"))
      if (auto text = readFile(entry.path() / "data" / "SavedGame.json", kMaxPlayerFileBytes))
        if (auto json = Json::parse(*text)) return *json;
    return Json();
  }

  TempDir dir_;
};

TEST_F(AutoplayRunTest, ParksOnTheMarkedPointAndWinsWithThePlayersInputs) {
  const PairResult r = play({});
  EXPECT_TRUE(r.won) << r.reason;
  EXPECT_EQ(r.reason, "");
  // The bar takes about 7.5 s of standing inside; the drive and the win delay come on top.
  EXPECT_GT(r.seconds, 8);
  EXPECT_LT(r.seconds, 60);
  EXPECT_EQ(r.coinsAfter, r.coinsBefore + 500);
  EXPECT_GT(r.frames, 8 * 60);
  EXPECT_EQ(r.seed, 5u);
  // The pair was the newest open level of mode 0, so the win opened the next one.
  EXPECT_EQ(savedProgress()["Level"].asInteger(), 8);
}

TEST_F(AutoplayRunTest, LosesALevelWhoseMarkedPointIsOutOfReach) {
  struct Case {
    const char* name;
    BotLevel level;
    const char* reason;
  };
  auto level = [](Vec3 finish, float block, int countdown) {
    BotLevel l;
    l.finish = finish;
    l.block = block;
    l.countdownSeconds = countdown;
    return l;
  };
  const Case cases[] = {
      // On top of a 10 m block: the bot drives at it and never gets up there.
      {"on a block, no countdown", level({0, 10.5f, 40}, 10, 0), "time limit"},
      // The same with the level's countdown: the game itself says the time is up.
      {"on a block, 40 s countdown", level({0, 10.5f, 40}, 10, 40), "Time is up"},
      // Far beyond what the car covers in the time allowed.
      {"5 km away, 40 s countdown", level({0, 0, 5000}, 0, 40), "Time is up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PairResult r = play(c.level, 60);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(r.coinsAfter, r.coinsBefore);
  }
}

// The player's positions in a trace.
std::vector<Vec3> tracedPositions(const std::string& trace) {
  std::vector<Vec3> out;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find("player ");
    const size_t open = line.find('(', at);
    Vec3 p;
    if (open != std::string::npos &&
        std::sscanf(line.c_str() + open, "(%f, %f, %f)", &p.x, &p.y, &p.z) == 3)
      out.push_back(p);
  }
  return out;
}

TEST_F(AutoplayRunTest, APointThatStaysShutSendsItAfterTheEnemiesForAWhile) {
  const Vec3 enemy{60, 0, 40};
  BotLevel level;
  level.locked = true;
  level.enemy = enemy;
  writeBotLevel(dir_, level);
  std::ostringstream trace;
  RunOptions o = options(80);
  o.trace = &trace;
  const PairResult r = autoplay::runPair({0, 7}, o);
  EXPECT_FALSE(r.won);
  float nearestPoint = 1e9f, nearestEnemy = 1e9f;
  bool pointFirst = false;
  for (const Vec3& p : tracedPositions(trace.str())) {
    nearestPoint = std::min(nearestPoint, distance(p, {0, p.y, 40}));
    nearestEnemy = std::min(nearestEnemy, distance(p, {enemy.x, p.y, enemy.z}));
    if (nearestEnemy > 30 && nearestPoint < 3) pointFirst = true;
  }
  EXPECT_TRUE(pointFirst) << "it went to the point first";
  EXPECT_LT(nearestEnemy, 25) << "and then after the enemy";
}

TEST_F(AutoplayRunTest, ASceneWithoutAPlayerIsLostWithWhatWasMissing) {
  writeAsset(dir_, "scenes/build_list.json", R"({"scenes": ["GamePlay"]})");
  writeAsset(dir_, "scenes/GamePlay.json", R"({"objects": [{"name": "Ground"}]})");
  const PairResult r = autoplay::runPair({4, 2}, options(5));
  EXPECT_FALSE(r.won);
  EXPECT_EQ(r.reason, "time limit; no player object was shown");
  EXPECT_NEAR(r.seconds, 5, 0.05);
}

TEST_F(AutoplayRunTest, TheDriverCommandPlaysThePairInAGameOfItsOwn) {
  writeBotLevel(dir_, {});
  auto game = makeGame(dir_, "LevelSelection");
  driver::Driver driver(*game);
  autoplay::addAutoplayCommand(driver);
  const auto answer = Json::parse(driver.handleLine(R"({"cmd":"autoplay","mode":0,"level":7})"));
  ASSERT_TRUE(answer);
  EXPECT_TRUE((*answer)["ok"].asBool()) << *answer;
  EXPECT_EQ((*answer)["result"].asString(), "won") << *answer;
  EXPECT_EQ((*answer)["coinsAfter"].asInteger(), (*answer)["coinsBefore"].asInteger() + 500);
  // The session's own data folder holds no progress of the bot's.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data-root" / "data" / "SavedGame.json"));

  for (const char* bad :
       {R"({"cmd":"autoplay","mode":6,"level":1})", R"({"cmd":"autoplay","mode":0,"level":0})",
        R"({"cmd":"autoplay","mode":0,"level":1,"limit":0})"}) {
    const auto refused = Json::parse(driver.handleLine(bad));
    ASSERT_TRUE(refused);
    EXPECT_FALSE((*refused)["ok"].asBool()) << bad;
  }
}

TEST_F(AutoplayRunTest, TheCommandLinePrintsALinePerPairAndExitsByTheOutcome) {
  writeBotLevel(dir_, {});
  const ScopedEnv assets("LONGROAD_ASSETS", (dir_ / "assets").string());
  writeFileAtomic(
      dir_ / "runs.jsonl",
      autoplay::toJsonLine({{0, 1}, true, "", 30, 0, 500, 1800, 1}) + "\n{not a line\n" +
          autoplay::toJsonLine({{0, 2}, false, "Time is up", 90, 0, 0, 5400, 1}) + "\n");
  struct Case {
    std::vector<std::string_view> args;
    int exit;
    const char* out;  // in standard output
    const char* err;  // in standard error
  };
  // The views below point into these.
  const std::string table = (dir_ / "runs.jsonl").string();
  const std::string missing = (dir_ / "none.jsonl").string();
  const Case cases[] = {
      {{"--headless", "--autoplay", "0:7"}, 0, R"("mode":0,"level":7,"result":"won")", ""},
      {{"--headless", "--autoplay", "0:7", "--autoplay-limit", "3"}, 1, "time limit", ""},
      {{"--headless", "--autoplay", "0:16"}, 2, "", "--autoplay needs MODE:LEVEL"},
      {{"--autoplay-table", table}, 0, "won 1 of 2 runs", "runs.jsonl line 2"},
      {{"--autoplay-table", missing}, 1, "", "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const app::CliParse parsed = app::parseCommandLine(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(autoplay::runFromCommandLine(*parsed.options, out, err), c.exit) << err.str();
    EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace lr::test
