// The driver reads what the game keeps outside scene objects: GameManager's fields, the
// analytics events sent so far and the audio heard, here with the game's own components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/driver/driver.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "tests/app/test_game.h"

namespace lr::driver {
namespace {

// "Play": the level controller with two empty levels, the demo buttons that report to
// GameManager, and a sound that plays as the scene starts. "Quiet": nothing.
void writeGameScenes(const test::TempDir& dir) {
  test::writeAsset(dir, "scenes/build_list.json", R"({"scenes": ["Play", "Quiet"]})");
  // The clip string comes back unchanged in the "started" list of the audio command, so the audio
  // test has to change along with it.
  test::writeAsset(dir, "scenes/Play.json", R"({
    "objects": [
      {"name": "GameController", "tag": "GameController",
       "components": [{"type": "ZKR_GameController", "fields": {"Levels": [{}, {}]}}]},
      {"name": "Demo", "components": [{"type": "ZKRDemo"}]},
      {"name": "Music", "components": [{"type": "AudioSource",
         "fields": {"Clip": "tone:440:0.5", "PlayOnAwake": true}}]}
    ]})");
  test::writeAsset(dir, "scenes/Quiet.json", R"({"objects": [{"name": "Ground"}]})");
}

// Gives each test its own folder, game and driver. The log's stderr switch and the listener's
// pause are set through static calls and so outlast a test, which is why the destructor puts both
// back.
class DriverGameTest : public ::testing::Test {
 protected:
  DriverGameTest() {
    // Switched off before the game is built, so that its start-up messages are muted too.
    Log::setStderrEnabled(false);
    writeGameScenes(dir_);
    game_ = test::makeGame(dir_);
    driver_ = std::make_unique<Driver>(*game_, 0.02);
  }
  ~DriverGameTest() override {
    // The driver was built on *game_, so it has to go first.
    driver_.reset();
    game_.reset();
    AudioListener::setPause(false);
    Log::setStderrEnabled(true);
  }
  Json ok(std::string_view line) {
    // An answer that does not parse becomes an empty Json, and the fallback false then fails the
    // check below with the request printed.
    Json a = Json::parse(driver_->handleLine(line)).value_or(Json());
    EXPECT_EQ(a["ok"].asBool(false), true) << line << " -> " << a.dump();
    return a;
  }
  // Builds an event as the analytics command lists it: the same name stands under both SceneName
  // and Identifier.
  static Json event(const std::string& name, const std::string& value) {
    return Json::object({{"SceneName", name}, {"Identifier", name}, {"value", value}});
  }

  test::TempDir dir_;
  std::unique_ptr<app::Game> game_;
  std::unique_ptr<Driver> driver_;
};

TEST_F(DriverGameTest, GameManagersFieldsFollowTheGame) {
  Json g = ok(R"({"cmd":"game"})");
  EXPECT_EQ(g["GameStatus"].asString(), "");
  // The fallbacks from here on differ from the expected values, so a missing field fails its line:
  // Objectives, for one, would read -1 instead of 0.
  EXPECT_EQ(g["CurrentLevel"].asInteger(0), 2);
  EXPECT_EQ(g["CurrentPlayer"].asInteger(0), 1);
  EXPECT_EQ(g["Objectives"].asInteger(-1), 0);
  EXPECT_EQ(g["SessionAd"].asBool(true), false);
  EXPECT_EQ(g["totalLevelsCount"].asInteger(0), 15);
  EXPECT_EQ(g["Initialized"].asBool(true), false);

  // Loading alone is followed by one frame before the check, so the scene's components have run
  // when Initialized is read again.
  ok(R"({"cmd":"load","scene":"Play"})");
  ok(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(ok(R"({"cmd":"game"})")["Initialized"].asBool(false), true) << "progress loaded";
  ok(R"({"cmd":"call","path":"Demo","method":"GameLoose","arg":1})");
  EXPECT_EQ(ok(R"({"cmd":"game"})")["GameStatus"].asString(), "Loose");
}

TEST_F(DriverGameTest, AnalyticsEventsAreKeptUntilCleared) {
  EXPECT_EQ(ok(R"({"cmd":"analytics"})")["events"], Json::array());
  ok(R"({"cmd":"load","scene":"Play"})");
  ok(R"({"cmd":"step","frames":1})");
  const Json expected = Json::array({event("Story1_level_started_2", "started")});
  EXPECT_EQ(ok(R"({"cmd":"analytics"})")["events"], expected);
  // A clearing request still answers with the events it removes, so none is lost between reading
  // and clearing.
  EXPECT_EQ(ok(R"({"cmd":"analytics","clear":true})")["events"], expected) << "read, then cleared";
  Json after = ok(R"({"cmd":"analytics"})");
  EXPECT_EQ(after["events"], Json::array());
  // Cleared events do not count as dropped ones.
  EXPECT_EQ(after["dropped"].asInteger(-1), 0);
}

TEST_F(DriverGameTest, AudioShowsClipsStartedAndTheListenersPause) {
  ok(R"({"cmd":"load","scene":"Play"})");
  ok(R"({"cmd":"step","frames":1})");
  Json a = ok(R"({"cmd":"audio"})");
  EXPECT_EQ(a["started"], Json::array({"tone:440:0.5"}));
  EXPECT_EQ(a["playing"].asInteger(0), 1);
  EXPECT_EQ(a["paused"].asBool(true), false);

  // The pause is read in the same request that clears the list, so that answer describes the state
  // before clearing.
  ok(R"({"cmd":"call","path":"GameController","method":"PauseGame"})");
  EXPECT_EQ(ok(R"({"cmd":"audio","clear":true})")["paused"].asBool(false), true);
  EXPECT_EQ(ok(R"({"cmd":"audio"})")["started"], Json::array()) << "cleared";
  ok(R"({"cmd":"call","path":"GameController","method":"ResumeGame"})");
  EXPECT_EQ(ok(R"({"cmd":"audio"})")["paused"].asBool(true), false);
}

}  // namespace
}  // namespace lr::driver
