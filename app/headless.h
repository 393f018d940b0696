#pragma once
// The headless game: the scenes run on virtual time, as fast as the CPU goes, with no window
// or audio device.

#include <ostream>

namespace lr::app {

class Game;

// Loads the first scene and runs frames of `dt` until `seconds` of game time have passed or
// the game quits, logging each scene change as it happens; then prints a summary to `out`.
// 0 on success; 1 when the first scene cannot be loaded.
int runHeadless(Game& game, double seconds, double dt, std::ostream& out);

}  // namespace lr::app
