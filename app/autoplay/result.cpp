/*
 * Turns the outcome of bot runs into one JSON line each, reads such lines back, and sums up many
 * runs as a text table. Writing rounds the seconds to two decimals, so a run read back can differ
 * from the original in that field. Reading checks the pair and the outcome word before it fills in
 * a result. The table is printed from per-pair cells and winning times gathered in one pass over
 * the runs; a last pass lists the losses.
 */
#include "app/autoplay/result.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace lr::autoplay {

namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Game time to two decimals: the JSON line stays readable and compares across runs.
double rounded(double seconds) { return std::round(seconds * 100) / 100; }

}  // namespace

Json toJson(const PairResult& r) {
  return Json::object({{"mode", r.pair.mode},
                       {"level", r.pair.level},
                       {"result", r.won ? "won" : "lost"},
                       {"reason", r.reason},
                       {"seconds", rounded(r.seconds)},
                       {"coinsBefore", r.coinsBefore},
                       {"coinsAfter", r.coinsAfter},
                       {"frames", r.frames},
                       {"seed", r.seed}});
}

std::string toJsonLine(const PairResult& result) { return toJson(result).dump(); }

std::optional<PairResult> fromJsonLine(std::string_view line, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PairResult> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string parseError;
  const auto json = Json::parse(line, &parseError);
  if (!json) return fail(parseError);
  if (!json->isObject()) return fail("not a JSON object");
  // Mode and level go back to text such as "0:1" so that parsePairs judges them; -1 is the
  // fallback handed in for a value that cannot be read, which makes "-1:-1".
  const auto pairs = parsePairs(std::to_string((*json)["mode"].asInteger(-1)) + ":" +
                                std::to_string((*json)["level"].asInteger(-1)));
  if (!pairs) return fail("no valid \"mode\" (0..5) and \"level\" (1..15)");
  const std::string& outcome = (*json)["result"].asString();
  if (outcome != "won" && outcome != "lost") return fail("\"result\" is neither won nor lost");
  PairResult r;
  r.pair = pairs->front();
  r.won = outcome == "won";
  r.reason = (*json)["reason"].asString();
  r.seconds = (*json)["seconds"].asDouble();
  r.coinsBefore = (*json)["coinsBefore"].asInteger();
  r.coinsAfter = (*json)["coinsAfter"].asInteger();
  r.frames = (*json)["frames"].asInteger();
  r.seed = (*json)["seed"].asUnsigned();
  return r;
}

void printTable(const std::vector<PairResult>& results, std::ostream& out) {
  struct Cell {
    int runs = 0;
    int lost = 0;
    double slowestWin = 0;
  };
  // Only pairs with a run get an entry: a failed lookup below leaves ".", and cells.size() is the
  // number of pairs played.
  std::map<std::pair<int, int>, Cell> cells;
  std::vector<double> winTimes;
  const PairResult* slowest = nullptr;
  for (const PairResult& r : results) {
    Cell& c = cells[{r.pair.mode, r.pair.level}];
    ++c.runs;
    if (!r.won) {
      ++c.lost;
      continue;
    }
    c.slowestWin = std::max(c.slowestWin, r.seconds);
    winTimes.push_back(r.seconds);
    if (!slowest || r.seconds > slowest->seconds) slowest = &r;
  }

  out << "mode\\level";
  // Each column is five wide, so one-digit levels take four spaces and two-digit ones three; the
  // corner text and the row heads are both ten wide.
  for (int l = 1; l <= kLevels; ++l) out << (l < 10 ? "    " : "   ") << l;
  out << "\n";
  for (int m = 0; m < kModes; ++m) {
    out << "mode " << m << "    ";
    for (int l = 1; l <= kLevels; ++l) {
      const auto it = cells.find({m, l});
      std::string cell = ".";
      // One loss outweighs the wins: 80 s, 95 s and a loss print "x"; without the loss the cell is
      // "95".
      if (it != cells.end()) cell = it->second.lost ? "x" : fixed(it->second.slowestWin, 0);
      out << std::string(cell.size() < 5 ? 5 - cell.size() : 1, ' ') << cell;
    }
    out << "\n";
  }

  const size_t wins = winTimes.size();
  out << "won " << wins << " of " << results.size() << " runs";
  int pairsWon = 0;
  for (const auto& [key, c] : cells) pairsWon += c.lost == 0 ? 1 : 0;
  out << " (" << pairsWon << " of " << cells.size() << " pairs won every time)";
  if (slowest)
    out << "; slowest win " << toString(slowest->pair) << " in " << fixed(slowest->seconds, 1)
        << " s";
  if (wins > 0) {
    // Sorted for the median: 10, 20, 40, 50 average indices 1 and 2 and give 30. The guard on wins
    // is needed, since with none wins / 2 - 1 would wrap round.
    std::sort(winTimes.begin(), winTimes.end());
    const double median =
        wins % 2 ? winTimes[wins / 2] : (winTimes[wins / 2 - 1] + winTimes[wins / 2]) / 2;
    out << "; median time to win " << fixed(median, 1) << " s";
  }
  out << "\n";
  for (const PairResult& r : results)
    if (!r.won)
      out << "lost " << toString(r.pair) << " (seed " << r.seed << "): " << r.reason << "\n";
}

}  // namespace lr::autoplay
