/*
 * Runs a game on virtual time and prints a text summary. The first scene is only requested before
 * the loop; the ticks then make it active and fill the visited list that the summary reads.
 */
#include "app/headless.h"

#include <cstdio>
#include <string>

#include "app/game_setup.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace lr::app {

namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

int runHeadless(Game& game, double seconds, double dt, std::ostream& out) {
  if (!game.loadFirstScene()) {
    out << "longroad: no scene to run (see the log above)\n";
    return 1;
  }

  VirtualClock clock(dt);
  World& world = game.world();
  const double start = world.time().time;
  const double end = start + seconds;
  // A time scale of 0 stops game time; real time still runs, so this bounds a paused game.
  const double realLimit = world.time().unscaledTime + seconds * 4 + 10;
  bool stalled = false;
  // The 1e-9 absorbs rounding in the summed frame times: 60 frames of 1/60 s may add up to just
  // under 1, which would otherwise cost a 61st frame.
  while (world.time().time + 1e-9 < end && !game.app().quitRequested()) {
    // A 5 s run gives up 5 * 4 + 10 = 30 s of unscaled time after its start.
    if (world.time().unscaledTime >= realLimit) {
      stalled = true;
      break;
    }
    game.tick(clock.nextFrameDelta());
  }

  out << "longroad: headless run of " << game.frames() << " frames, "
      << fixed(world.time().time - start, 2) << " s of game time (frame " << fixed(dt, 4) << " s)";
  if (game.app().quitRequested()) out << ", ended by the game";
  out << "\n";
  if (stalled)
    out << "longroad: game time stood still (time scale " << world.timeScale()
        << "); stopped after " << fixed(world.time().unscaledTime, 2) << " s of real time\n";
  out << "scenes visited:";
  if (game.scenesVisited().empty()) out << " none";
  for (size_t i = 0; i < game.scenesVisited().size(); ++i)
    out << (i == 0 ? " " : " -> ") << game.scenesVisited()[i];
  if (game.logFile().empty()) {
    out << "\nlog file: none (it could not be opened)\n";
  } else {
    out << "\nlog file: " << game.logFile().string() << "\n";
  }
  // A stalled run or an early quit also returns 0.
  return 0;
}

}  // namespace lr::app
