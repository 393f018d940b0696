/*
 * Turns the command-line options and the driver's JSON command into calls of the pair runner,
 * keeping no state of its own. The command line either reprints the table of a results file or
 * parses the pairs, fills a RunOptions and hands both to runPairs. The driver command fills its
 * RunOptions from the running game and plays one pair with runPair. A setting the user leaves out
 * keeps the default of RunOptions.
 */
#include "app/autoplay/autoplay.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/pair_runner.h"
#include "app/cli.h"
#include "app/driver/driver.h"
#include "app/game_setup.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"

namespace lr::autoplay {

namespace {

// A file of JSON lines as the bot writes them; lines that are not one are reported and skipped.
int printTableOf(const std::string& file, std::ostream& out, std::ostream& err) {
  const auto text = readFile(file, kMaxPlayerFileBytes);
  if (!text) {
    err << "longroad: cannot read " << file << "\n";
    return 1;
  }
  std::vector<PairResult> results;
  std::istringstream lines(*text);
  std::string line;
  // Skipped lines are counted too, so the number in a message is the line's place in the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty() || line[0] != '{') continue;
    std::string why;
    if (auto r = fromJsonLine(line, &why))
      results.push_back(*r);
    else
      err << "longroad: " << file << " line " << number << ": " << why << "\n";
  }
  printTable(results, out);
  return 0;
}

}  // namespace

int runFromCommandLine(const app::CliOptions& options, std::ostream& out, std::ostream& err) {
  // When both options are given, --autoplay wins and no table is read.
  if (options.autoplayTable && !options.autoplay)
    return printTableOf(*options.autoplayTable, out, err);
  const auto pairs = parsePairs(*options.autoplay);
  if (!pairs) {
    err << "longroad: --autoplay needs MODE:LEVEL (mode 0 to 5, level 1 to 15) or all, got '"
        << *options.autoplay << "'\n";
    return 2;
  }
  // The lines and the table own stdout; only errors of the game reach stderr.
  Log::setMinimumStderrLevel(LogLevel::Error);
  RunOptions run;
  if (options.dataDir) run.scratch = *options.dataDir;
  run.seed = options.seed;
  run.dt = options.dt;
  if (options.autoplayLimit) run.limit = *options.autoplayLimit;
  if (options.autoplayTrace) run.trace = &err;
  return runPairs(*pairs, run, out) ? 0 : 1;
}

void addAutoplayCommand(driver::Driver& driver) {
  driver.addCommand(
      "autoplay",
      "the level bot plays \"mode\" (0-5) and \"level\" (1-15) in a game of its own; optional "
      "\"limit\" (game seconds, default 600)",
      [&driver](const driver::Args& args) {
        RunOptions run;
        run.assetsRoot = driver.game().assetsRoot();
        run.seed = driver.game().seed();
        run.dt = driver.dt();
        if (auto limit = args.optNumber("limit")) {
          // runPair stops once the elapsed time is at or above the limit, so 0 would end the run
          // at its first check.
          if (*limit <= 0) throw driver::DriverError("\"limit\" must be above 0");
          run.limit = *limit;
        }
        const Pair pair{static_cast<int>(args.integer("mode", 0, kModes - 1)),
                        static_cast<int>(args.integer("level", 1, kLevels))};
        return toJson(runPair(pair, run));
      });
}

}  // namespace lr::autoplay
