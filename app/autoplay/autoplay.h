#pragma once
// The level bot's two entries: the command line (--autoplay, --autoplay-table) and the
// automation driver's "autoplay" command.

#include <ostream>

namespace lr::app {
struct CliOptions;
}
namespace lr::driver {
class Driver;
}

namespace lr::autoplay {

// Runs what the options ask: the pairs of --autoplay, or the table of --autoplay-table.
// 0 when every pair was won (or the table was printed), 1 when one was lost (or the file
// could not be read), 2 for a pair that is not MODE:LEVEL or all.
int runFromCommandLine(const app::CliOptions& options, std::ostream& out, std::ostream& err);

// {"cmd": "autoplay", "mode": 0, "level": 1, "limit": 600}: plays the pair as --autoplay does
// (in a game of its own over the session's assets, so the session's own progress stays as it
// is) and answers with its JSON line's members.
void addAutoplayCommand(driver::Driver& driver);

}  // namespace lr::autoplay
