// The promotion pieces of the game's own menu scenes: the main menu's more-apps button and
// page (offline, and fed by a local server named in the settings) and the level selection's
// rectangle showcase, which shows one of its stacked entries, picked by the seeded random.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/driver/driver_util.h"
#include "app/game_setup.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/sdk/http_client.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "services/ItemView.h"
#include "tests/platform/engine/temp_dir.h"
#include "tests/platform/sdk/loopback_server.h"

namespace lr::app {
namespace {

using ::testing::ElementsAre;

// Builds a game on its own data folder, loads the scene and runs one frame. The expectations here
// do not stop the caller, so a failed load still returns a game. The folder must outlive the game,
// which is why callers declare it first.
std::unique_ptr<Game> startAt(const test::TempDir& dir, const std::string& scene, uint64_t seed,
                              const std::string& moreAppsUrl = {}) {
  GameOptions options;
  options.dataDir = dir / "data";
  options.seed = seed;
  options.firstScene = scene;
  auto game = std::make_unique<Game>(options);
  // The address goes in after construction, because the settings belong to the game's app, and
  // before the first scene loads, so that the scene's objects find it from their first frame.
  if (!moreAppsUrl.empty()) game->app().settings().setString("MoreAppsURL", moreAppsUrl);
  EXPECT_TRUE(game->loadFirstScene());
  game->tick(0.02);
  EXPECT_EQ(game->world().activeScene().name(), scene);
  return game;
}

// Frames until the world's downloads are answered (false after 10 s of real time), then one
// second more for the routines and deferred destroys that follow.
bool settle(Game& game) {
  // The limit is measured in real time, because an answer from a server does not depend on how
  // much game time the ticks add.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // Ticking before looking at the count gives the scene at least one more frame in which to
    // start its requests.
    game.tick(0.02);
    if (HttpClient::get(game.world()).pending() == 0) break;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // 50 frames of 0.02 make the one second of game time.
  for (int i = 0; i < 50; ++i) game.tick(0.02);
  return true;
}

std::vector<std::string> titles(const GameObject& content) {
  std::vector<std::string> out;
  for (GameObject* child : content.children()) {
    auto* view = child->getComponent<ItemView>();
    // An entry without a view or a label becomes "?", so the list keeps one title per child in
    // child order and a broken entry shows up as a mismatch instead of a crash.
    out.push_back(view && view->appName.get() ? view->appName->text() : "?");
  }
  return out;
}

// No address is passed to startAt, so the page has to keep the entries that the scene itself
// holds.
TEST(MainMenuMoreApps, OfflineTheButtonOpensThePageOfStaticEntriesAndNothingFails) {
  test::TempDir dir;
  LogCapture log;
  auto game = startAt(dir, "MainMenu", 1);
  ASSERT_TRUE(settle(*game));
  GameObject* button = driver::findObject(game->world(), "Canvas/MoreAppsBtn");
  GameObject* page = driver::findObject(game->world(), "Canvas/MoreAppsPage");
  GameObject* content = driver::findObject(game->world(), "Canvas/MoreAppsPage/Content");
  GameObject* close = driver::findObject(game->world(), "Canvas/MoreAppsPage/CloseBtn");
  ASSERT_TRUE(button && page && content && close);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(page->activeSelf());
  EXPECT_THAT(titles(*content), ElementsAre("Sky Courier", "Metro Parking"));

  ASSERT_TRUE(button->getComponent<Button>()->click());
  EXPECT_TRUE(page->activeSelf());
  ASSERT_TRUE(close->getComponent<Button>()->click());
  EXPECT_FALSE(page->activeSelf());

  EXPECT_TRUE(log.contains(LogLevel::Info, "MoreAppsPage: no descriptor address"));
  // The capture was opened before the game was built, so this also covers messages from loading
  // the scene.
  for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  // The same file is expected to exist once a descriptor has been served, as the next test checks.
  EXPECT_FALSE(std::filesystem::exists(game->app().persistentDataPath() / "MoreAppsOlvane.json"));
}

TEST(MainMenuMoreApps, ALocalServerNamedInTheSettingsFillsThePage) {
  test::TempDir dir;
  test::LoopbackServer server;
  // An icon that cannot be read becomes an empty body here rather than stopping the test.
  const auto icon = [](int i) {
    return readFile(std::filesystem::path(LR_SOURCE_DIR) / "tests/services/data/moreapps/icons" /
                        (std::to_string(i) + ".png"),
                    kMaxAssetFileBytes)
        .value_or("");
  };
  server.serve("/i0.png", icon(0));
  server.serve("/i1.png", icon(1));
  // The raw string is split around server.url because the icon addresses are only known once the
  // server exists.
  server.serve("/apps.json", R"({"Version": 2, "AppsList-Android": [
      {"AppTitle": "Canyon Climb", "IconUrl": ")" +
                                 server.url("/i0.png") + R"(", "Id": "com.example.canyonclimb"},
      {"AppTitle": "Ferry Captain", "IconUrl": ")" +
                                 server.url("/i1.png") +
                                 R"(", "Id": "com.example.ferrycaptain"}]})");
  // The routes are set up before this call, since it already loads the scene and runs a frame. The
  // server is declared before the game and so outlives it.
  auto game = startAt(dir, "MainMenu", 1, server.url("/apps.json"));
  ASSERT_TRUE(settle(*game));
  GameObject* content = driver::findObject(game->world(), "Canvas/MoreAppsPage/Content");
  ASSERT_NE(content, nullptr);
  // The match is exact, so the static entries seen offline must be gone and the served ones must
  // stand in the descriptor's order.
  EXPECT_THAT(titles(*content), ElementsAre("Canyon Climb", "Ferry Captain"));
  EXPECT_TRUE(std::filesystem::exists(game->app().persistentDataPath() / "MoreAppsOlvane.json"));
  // One request has to be enough, even though settle keeps the menu running for a further second.
  EXPECT_EQ(server.hits("/apps.json"), 1);
}

// Which stacked entry shows: exactly one, the same for the same seed.
int shownRectangleEntry(uint64_t seed) {
  // Each call gets a new folder, so nothing saved by an earlier run can influence the pick.
  test::TempDir dir;
  auto game = startAt(dir, "LevelSelection", seed);
  GameObject* showcase = driver::findObject(game->world(), "Canvas/RectangleShowcase");
  // -2 means that the downloads did not finish or the showcase is missing, and -1 further down
  // that no entry was active. Both fail the caller's check for an index of at least 0.
  if (!settle(*game) || showcase == nullptr) return -2;
  int shown = -1;
  int count = 0;
  for (size_t i = 0; i < showcase->childCount(); ++i)
    if (showcase->child(i)->activeSelf()) {
      // With several active entries this keeps the last index; the count check below reports that
      // case.
      shown = static_cast<int>(i);
      ++count;
    }
  EXPECT_GE(showcase->childCount(), 2u) << "entries stacked in the rectangle";
  EXPECT_EQ(count, 1) << "seed " << seed;
  return shown;
}

TEST(LevelSelectionRectangleShowcase, ShowsOneEntryPickedBySeed) {
  std::set<int> picks;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    const int shown = shownRectangleEntry(seed);
    ASSERT_GE(shown, 0) << "seed " << seed;
    // The second call builds a whole new game, so equal results show that the pick follows from
    // the seed and not from leftover state.
    EXPECT_EQ(shownRectangleEntry(seed), shown) << "seed " << seed;
    picks.insert(shown);
  }
  // Without this check a showcase that always showed its first entry would pass. The seeds are
  // fixed, so the set of picks does not vary from run to run.
  EXPECT_GT(picks.size(), 1u) << "every seed picked the same entry";
}

}  // namespace
}  // namespace lr::app
