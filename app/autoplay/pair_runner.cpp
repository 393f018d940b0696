/*
 * Plays each pair in a separate game with its own data folder and reports how it went. runPair
 * writes progress that opens the level, loads the gameplay scene, then alternates the bot's act()
 * with a game tick until an outcome shows, a limit passes or the level is left. Progress must be
 * in place before the scene loads. Code that touches SaveData or GameManager, the bot's look at
 * the level included, runs inside a CurrentWorldScope for this game's world.
 */
#include "app/autoplay/pair_runner.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "app/autoplay/level_bot.h"
#include "app/game_setup.h"
#include "core/GameManager.h"
#include "core/SaveData.h"
#include "core/Scenes.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/controls.h"

namespace lr::autoplay {

namespace {

// Used both to load the scene and to notice that it was left, so it must equal the name the active
// scene reports.
constexpr const char* kGameplayScene = "GamePlay";
// After the outcome, how long (real seconds) the dialog's button may take to leave the level.
constexpr double kClickThrough = 5;
// A trace line every this many frames.
constexpr int64_t kTraceFrames = 60;

// A run's data folder, made fresh; removed afterwards unless it was asked to be kept.
class ScratchFolder {
 public:
  // Errors are not thrown: a folder that could not be made leaves path_ empty, which runPair tests
  // before it starts a game. A base folder given by the caller means the run's folder is kept.
  ScratchFolder(const std::filesystem::path& base, const Pair& pair) : keep_(!base.empty()) {
    std::error_code ec;
    const std::filesystem::path parent = keep_ ? base : std::filesystem::temp_directory_path(ec);
    std::filesystem::create_directories(parent, ec);
    std::string pattern = (parent / ("autoplay-" + std::to_string(pair.mode) + "-" +
                                     std::to_string(pair.level) + "-XXXXXX"))
                              .string();
    // mkdtemp replaces the six X's in place with a unique ending, so repeated runs of pair 3:5
    // under one base each get their own autoplay-3-5 folder.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    // The error code form of remove_all reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    if (!keep_ && !path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  bool keep_;
  std::filesystem::path path_;
};

// The mode must be 0 to 5, as the index is not checked. Names run one ahead of the number: mode 0
// uses Level and mode 3 uses Mode4Level. The reference lets openPair write through it.
int& modeCounter(SaveData& save, int mode) {
  int* counters[] = {&save.Level,      &save.Mode2Level, &save.Mode3Level,
                     &save.Mode4Level, &save.Mode5Level, &save.Mode6Level};
  return *counters[mode];
}

// Progress that lets the player into the pair, as the selection screens would leave it: the
// mode unlocked and selected, the level the newest open one, the level chosen.
void openPair(const Pair& pair) {
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  SaveData& save = *SaveData::Instance;
  // Mode 0 has no lock flag, hence the null entry and the test below.
  bool* locks[] = {nullptr,         &save.Mode2Lock, &save.Mode3Lock,
                   &save.Mode4Lock, &save.Mode5Lock, &save.Mode6Lock};
  if (locks[pair.mode]) *locks[pair.mode] = true;
  save.ModeNo = pair.mode;
  modeCounter(save, pair.mode) = pair.level;
  ZKR_SaveLoad::SaveProgress();
  GameManager& gm = GameManager::Instance();
  gm.Initialized = true;
  // objectivePoint reads this number to choose the level whose finish points the bot follows.
  gm.CurrentLevel = pair.level;
}

// One line of what the bot sees: for finding where a level holds it up.
std::string traceLine(double seconds, const LevelView& view) {
  auto at = [](const GameObject* o) {
    if (!o) return std::string("-");
    const Vec3 p = o->transform().position();
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, " (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return o->path() + buffer;
  };
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  // The enemies are given as on screen over all shown: "2/5" means five are in the level and two
  // of them can be seen.
  std::string line = std::string("autoplay t=") + time + " player " + at(view.player) + " goal " +
                     at(view.goal) + " enemies " + std::to_string(view.enemies.size()) + "/" +
                     std::to_string(view.allEnemies.size());
  if (view.press) line += " press " + view.press->gameObject().path() + " (" + view.pressWhy + ")";
  if (view.frozen) line += " frozen";
  return line;
}

int64_t coins() { return SaveData::Instance ? SaveData::Instance->Coins : 0; }

// Why the bot could not win, from what it saw last.
std::string whatWasMissing(const LevelView& view) {
  if (!view.player) return "; no player object was shown";
  if (!view.goal && view.allEnemies.empty()) return "; no marked point or enemy was shown";
  // Something to aim for was in view, so the caller's reason stands without an addition.
  return "";
}

// The dialog's way on, as a player would take it: the next level after a win, else the level
// selection.
void clickThrough(app::Game& game, LevelBot& bot, const Outcome& outcome, double dt) {
  GameObject* dialog = outcome.dialog;
  Button* button = nullptr;
  // Tried in this order, and the first method with a button that takes a press is used; with none
  // of them the level is simply not clicked through.
  for (const char* method : {"NextLevel", "OnLevelSelection", "MainMenu"})
    if (!button) button = findButton(*dialog, method);
  if (!button) return;
  // The address is only compared, to tell when another scene has become active.
  const Scene* scene = &game.world().activeScene();
  if (!bot.press(*button)) return;
  const double until = game.world().time().unscaledTime + kClickThrough;
  while (&game.world().activeScene() == scene && game.world().time().unscaledTime < until)
    game.tick(dt);
}

}  // namespace

PairResult runPair(const Pair& pair, const RunOptions& options) {
  PairResult result;
  result.pair = pair;
  // A run without a seed is reported as 0, while the game itself is handed the empty option.
  result.seed = options.seed.value_or(0);
  // Declared before the game, so it is destroyed after it and the folder outlasts everything that
  // uses it.
  ScratchFolder folder(options.scratch, pair);
  if (folder.path().empty()) {
    result.reason = "no temporary data folder could be made";
    return result;
  }
  app::GameOptions gameOptions;
  gameOptions.dataDir = folder.path();
  gameOptions.assetsRoot = options.assetsRoot;
  gameOptions.seed = options.seed;
  gameOptions.firstScene = kGameplayScene;
  app::Game game(gameOptions);
  World& world = game.world();
  {
    const CurrentWorldScope in(world);
    openPair(pair);
    result.coinsBefore = coins();
  }
  if (!game.loadFirstScene()) {
    result.reason = "the gameplay scene could not be loaded";
    return result;
  }
  VirtualClock clock(options.dt);
  game.tick(clock.nextFrameDelta());  // the scene switch happens at the end of this frame
  // Taken after the first tick, so the frame that switches scenes is not part of the reported time
  // or frame count.
  const double start = world.time().time;
  const int64_t startFrame = game.frames();
  LevelBot bot(world, game.input(), [&game] { return game.screenSize(); });
  // Holds the unscaled time at which the freeze began, or -1 while the game runs. A single frame
  // that is not frozen starts the count again.
  double frozenSince = -1;
  std::string lost;
  while (true) {
    {
      const CurrentWorldScope in(world);
      bot.act();
    }
    const LevelView& view = bot.view();
    // Tested before the limits, so an outcome seen on the very frame the time runs out still
    // counts.
    if (view.outcome) break;
    // Game time does not advance at a time scale of 0, so a freeze has to be measured on the
    // unscaled clock; the time limit below uses game time.
    const double now = world.time().unscaledTime;
    frozenSince = view.frozen ? (frozenSince < 0 ? now : frozenSince) : -1;
    if (frozenSince >= 0 && now - frozenSince > options.frozenLimit) {
      lost = "the game stood still with no panel to answer" + whatWasMissing(view);
      break;
    }
    if (world.time().time - start >= options.limit) {
      lost = "time limit" + whatWasMissing(view);
      break;
    }
    if (world.activeScene().name() != kGameplayScene || game.app().quitRequested()) {
      lost = "the level was left before its outcome";
      break;
    }
    game.tick(clock.nextFrameDelta());
    if (options.trace && game.frames() % kTraceFrames == 0)
      *options.trace << traceLine(world.time().time - start, view) << std::endl;
  }
  // Time, frames and coins are taken before clickThrough, so the frames it ticks do not change the
  // result.
  result.seconds = world.time().time - start;
  result.frames = game.frames() - startFrame;
  {
    const CurrentWorldScope in(world);
    result.coinsAfter = coins();
  }
  if (const auto& outcome = bot.view().outcome) {
    result.won = outcome->won;
    result.reason = outcome->reason;
    clickThrough(game, bot, *outcome, options.dt);
  } else {
    result.reason = lost;
  }
  return result;
}

bool runPairs(const std::vector<Pair>& pairs, const RunOptions& options, std::ostream& out) {
  std::vector<PairResult> results;
  bool allWon = true;
  for (const Pair& pair : pairs) {
    results.push_back(runPair(pair, options));
    // A loss does not stop the list; the remaining pairs are still played.
    allWon = allWon && results.back().won;
    // endl flushes, so each result can be read as soon as its pair ends.
    out << toJsonLine(results.back()) << std::endl;
  }
  if (pairs.size() > 1) printTable(results, out);
  return allWon;
}

}  // namespace lr::autoplay
