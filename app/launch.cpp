#include "app/launch.h"

#include <iostream>

#include "app/cli.h"
#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/scene/scene_check.h"

namespace lr::app {

namespace {

// Front-end options that have nothing to act on until the window exists. Output options
// fail rather than pretend; window options are noted and ignored.
int checkDesktopOptions(const CliOptions& options) {
  if (options.screenshot) {
    std::cerr << "longroad: --screenshot needs a display build; this build has no window\n";
    return 1;
  }
  if (options.benchFrames) {
    std::cerr << "longroad: --bench-frames needs a display build; this build has no window\n";
    return 1;
  }
  if (options.fullscreen || options.window)
    std::cerr << "longroad: --fullscreen and --window need a display build; ignored\n";
  return 0;
}

}  // namespace

int launch(int argc, const char* const* argv) {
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
  if (int failed = checkDesktopOptions(options)) return failed;
  if (!options.headless && !options.drive)
    std::cerr << "longroad: no window front end in this build yet; running headless\n";
  // The answers own stdout; the log goes to the captured lines and the log file, and to
  // stderr only when asked (a client that never reads stderr would otherwise stall the game
  // once the pipe fills).
  if (options.drive) Log::setStderrEnabled(false);

  GameOptions gameOptions;
  if (options.dataDir) gameOptions.dataDir = *options.dataDir;
  gameOptions.headless = true;
  gameOptions.seed = options.seed;
  Game game(gameOptions);
  if (options.drive) {
    driver::Driver driver(game, options.dt);
    // Start as the game does: the first scene is active before the first command. Without
    // one the session still runs (the error is in the captured log).
    if (game.loadFirstScene()) game.tick(options.dt);
    return driver::runSession(driver, std::cin, std::cout);
  }
  return runHeadless(game, options.secondsOrDefault(), options.dt, std::cout);
}

}  // namespace lr::app
