#include "app/launch.h"

#include <iostream>
#include <optional>
#include <string>

#include "app/autoplay/autoplay.h"
#include "app/cli.h"
#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "platform/desktop/desktop.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/scene/scene_check.h"

namespace lr::app {

namespace {

// Pictures and measurements need the window front end; a headless or driven run refuses
// them rather than pretend.
int checkDesktopOptions(const CliOptions& options) {
  const bool windowless = options.headless || options.drive;
  if (windowless && (options.screenshot || options.benchFrames)) {
    std::cerr << "longroad: --screenshot and --bench-frames need the window; drop --headless\n";
    return 1;
  }
  if (windowless && (options.fullscreen || options.window))
    std::cerr << "longroad: --fullscreen and --window have no window to act on; ignored\n";
  return 0;
}

desktop::DesktopOptions desktopOptions(const CliOptions& options) {
  desktop::DesktopOptions d;
  if (options.window) {
    d.width = options.window->width;
    d.height = options.window->height;
  }
  d.fullscreen = options.fullscreen;
  if (options.screenshot) d.screenshot = *options.screenshot;
  d.seconds = options.secondsOrDefault();
  d.timed = options.seconds.has_value();
  if (options.benchFrames) d.benchFrames = *options.benchFrames;
  d.dt = options.dt;
  return d;
}

// The game in the window. nullopt when no window can be opened (the reason is printed).
std::optional<int> runInWindow(const CliOptions& options, GameOptions gameOptions) {
  std::string why;
  auto window = desktop::Desktop::open(desktopOptions(options), &why);
  if (!window) {
    std::cerr << "longroad: " << why << "\n";
    return std::nullopt;
  }
  gameOptions.headless = false;
  gameOptions.audioOutput = &window->audio();
  Game game(gameOptions);  // made after the window, so it goes first
  desktop::DesktopGame frontEnd{game.world(),
                                game.app(),
                                game.input(),
                                [&game] { return game.loadFirstScene(); },
                                [&game](double dt) { game.tick(dt); },
                                [&game](Vec2 size) { game.setScreenSize(size); }};
  return window->run(frontEnd, std::cout);
}

}  // namespace

int launch(int argc, const char* const* argv) {
  // Kept from the first line on until the game opens its log file: the window and the sound
  // device report before the game (and its folders) exist.
  LogBacklog startupLines;
  CliParse parsed = parseCommandLine(argc, argv);
  if (!parsed.options) {
    std::cerr << "longroad: " << parsed.error << "\n";
    return 2;
  }
  const CliOptions& options = *parsed.options;
  if (options.help) {
    std::cout << helpText();
    return 0;
  }
  if (options.version) {
    std::cout << versionText();
    return 0;
  }
  if (options.checkScenes) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    return runSceneCheck(registry, Resources::assetsRoot(), std::cout);
  }
  if (options.autoplay || options.autoplayTable)
    return autoplay::runFromCommandLine(options, std::cout, std::cerr);
  if (int failed = checkDesktopOptions(options)) return failed;
  // The answers own stdout; the log goes to the captured lines and the log file, and to
  // stderr only when asked (a client that never reads stderr would otherwise stall the game
  // once the pipe fills).
  if (options.drive) Log::setStderrEnabled(false);

  GameOptions gameOptions;
  if (options.dataDir) gameOptions.dataDir = *options.dataDir;
  gameOptions.headless = true;
  gameOptions.seed = options.seed;
  gameOptions.firstScene = options.scene;
  if (options.analyticsLog) gameOptions.analyticsLog = *options.analyticsLog;
  gameOptions.remoteConfig = options.remoteConfig;
  if (!options.headless && !options.drive) {
    if (auto code = runInWindow(options, gameOptions)) return *code;
    if (options.screenshot || options.benchFrames) return 1;
    std::cerr << "longroad: running headless\n";
  }
  Game game(gameOptions);
  if (options.drive) {
    driver::Driver driver(game, options.dt);
    autoplay::addAutoplayCommand(driver);
    // Start as the game does: the first scene is active before the first command. Without
    // one the session still runs (the error is in the captured log).
    if (game.loadFirstScene()) game.tick(options.dt);
    return driver::runSession(driver, std::cin, std::cout);
  }
  return runHeadless(game, options.secondsOrDefault(), options.dt, std::cout);
}

}  // namespace lr::app
