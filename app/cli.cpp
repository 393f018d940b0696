/*
 * Turns the program's arguments into a set of options or one error text. Each argument is looked
 * up in a table whose entries say whether a value follows and carry the function that checks and
 * stores it. The first error ends the parse, and a repeated option overwrites what the earlier one
 * stored. Rules between options are checked after the last argument, so their order on the command
 * line does not matter. The help and version texts are plain strings, independent of the table.
 */
#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <system_error>

#include "platform/engine/time.h"

namespace lr::app {

namespace {

// Upper bound for width and height alike; the --window error text is built from it, so the two
// stay in step.
constexpr int kMaxWindowSide = 16384;

struct Flag {
  std::string_view name;
  // Decides whether the parser may take the next argument as this option's value; when false, even
  // "--name=" is refused.
  bool takesValue;
  // Stores the value (or sets the switch); returns an error text, empty when it was accepted.
  std::function<std::string(CliOptions&, std::string_view)> apply;
};

// Succeeds only if the whole text is one number: "5x" stops early at the x, and a number too large
// for T sets ec. Spaces in front and a plus sign are refused by from_chars. `out` may already hold
// 5 when "5x" fails, so callers parse into a local and copy it on success.
template <class T>
bool parseWhole(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Returns an error text, or an empty one after writing `out`, which stays untouched on failure.
// from_chars also reads "inf" and "nan", hence the isfinite test. Zero passes here; options that
// need more than zero test for it themselves.
std::string parseSeconds(std::string_view flag, std::string_view text, double& out) {
  double value = 0;
  if (!parseWhole(text, value) || !std::isfinite(value))
    return std::string(flag) + " needs a number of seconds, got " + quoted(text);
  if (value < 0) return std::string(flag) + " cannot be negative, got " + quoted(text);
  out = value;
  return {};
}

// The table is built on the first call and lives until exit, so pointers to its entries stay
// valid. The switches use the comma operator: the field is set first, then the empty string,
// meaning accepted, is returned.
const std::vector<Flag>& flags() {
  static const std::vector<Flag> table = {
      {"--help", false,
       [](CliOptions& o, std::string_view) { return o.help = true, std::string(); }},
      {"-h", false, [](CliOptions& o, std::string_view) { return o.help = true, std::string(); }},
      {"--version", false,
       [](CliOptions& o, std::string_view) { return o.version = true, std::string(); }},
      {"--headless", false,
       [](CliOptions& o, std::string_view) { return o.headless = true, std::string(); }},
      {"--drive", false,
       [](CliOptions& o, std::string_view) { return o.drive = true, std::string(); }},
      {"--check-scenes", false,
       [](CliOptions& o, std::string_view) { return o.checkScenes = true, std::string(); }},
      {"--fullscreen", false,
       [](CliOptions& o, std::string_view) { return o.fullscreen = true, std::string(); }},
      {"--data-dir", true,
       [](CliOptions& o, std::string_view v) {
         // Reached by "--data-dir=" or an empty argument; a missing value is caught earlier, in
         // parseCommandLine.
         if (v.empty()) return std::string("--data-dir needs a folder, got an empty text");
         o.dataDir = std::string(v);
         return std::string();
       }},
      {"--seconds", true,
       [](CliOptions& o, std::string_view v) {
         double s = 0;
         std::string error = parseSeconds("--seconds", v, s);
         // Stored only after a good parse, so the option stays unset otherwise; the check against
         // --drive relies on telling set from unset.
         if (error.empty()) o.seconds = s;
         return error;
       }},
      {"--dt", true,
       [](CliOptions& o, std::string_view v) {
         double dt = 0;
         std::string error = parseSeconds("--dt", v, dt);
         if (!error.empty()) return error;
         // Longer frames would be clipped by the frame loop, so the run would not last what
         // it says.
         const double longest = Time{}.maximumDeltaTime;
         // Zero has to be refused here because parseSeconds lets it through.
         if (dt <= 0 || dt > longest)
           return "--dt must be above 0 and at most " + std::to_string(longest) + " seconds, got " +
                  quoted(v);
         o.dt = dt;
         return std::string();
       }},
      {"--seed", true,
       [](CliOptions& o, std::string_view v) {
         uint64_t seed = 0;
         // The unsigned type does the range check: from_chars takes no minus sign for it, and a
         // number past the top value fails as out of range.
         if (!parseWhole(v, seed))
           return "--seed needs a whole number from 0 to 18446744073709551615, got " + quoted(v);
         o.seed = seed;
         return std::string();
       }},
      {"--scene", true,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--scene needs a scene name, got an empty text");
         o.scene = std::string(v);
         return std::string();
       }},
      {"--window", true,
       [](CliOptions& o, std::string_view v) {
         const size_t x = v.find('x');
         WindowSize size;
         // The npos test must come first. Without it "1280" would pass as 1280x1280, because
         // substr(0, npos) is the whole text and npos + 1 wraps to 0. A second x, as in
         // "1280x720x2", fails since "720x2" is not a whole number.
         if (x == std::string_view::npos || !parseWhole(v.substr(0, x), size.width) ||
             !parseWhole(v.substr(x + 1), size.height) || size.width <= 0 || size.height <= 0 ||
             size.width > kMaxWindowSide || size.height > kMaxWindowSide)
           return "--window needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) +
                  "), got " + quoted(v);
         o.window = size;
         return std::string();
       }},
      {"--screenshot", true,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--screenshot needs a file name, got an empty text");
         o.screenshot = std::string(v);
         return std::string();
       }},
      {"--bench-frames", true,
       [](CliOptions& o, std::string_view v) {
         int64_t frames = 0;
         if (!parseWhole(v, frames) || frames <= 0)
           return "--bench-frames needs a positive whole number, got " + quoted(v);
         o.benchFrames = frames;
         return std::string();
       }},
      {"--analytics-log", true,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--analytics-log needs a file name, got an empty text");
         o.analyticsLog = std::string(v);
         return std::string();
       }},
      {"--remote-config", true,
       [](CliOptions& o, std::string_view v) {
         // Only the prefix is looked at, and in lower case only; the rest of the address is stored
         // as given.
         if (!v.starts_with("http://") && !v.starts_with("https://"))
           return "--remote-config needs an http:// or https:// address, got " + quoted(v);
         o.remoteConfig = std::string(v);
         return std::string();
       }},
      {"--autoplay", true,
       [](CliOptions& o, std::string_view v) {
         // The pair text is only stored here, so a malformed MODE:LEVEL is not reported by this
         // parser.
         if (v.empty()) return std::string("--autoplay needs MODE:LEVEL or all, got an empty text");
         o.autoplay = std::string(v);
         return std::string();
       }},
      {"--autoplay-limit", true,
       [](CliOptions& o, std::string_view v) {
         double s = 0;
         std::string error = parseSeconds("--autoplay-limit", v, s);
         // Adds its own error only when the number was readable, so a message from parseSeconds is
         // not replaced.
         if (error.empty() && s <= 0) error = "--autoplay-limit must be above 0, got " + quoted(v);
         if (error.empty()) o.autoplayLimit = s;
         return error;
       }},
      {"--autoplay-trace", false,
       [](CliOptions& o, std::string_view) { return o.autoplayTrace = true, std::string(); }},
      {"--autoplay-table", true,
       [](CliOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--autoplay-table needs a file name, got an empty text");
         o.autoplayTable = std::string(v);
         return std::string();
       }},
  };
  return table;
}

// Exact match only, with no abbreviations; nullptr for an unknown name.
const Flag* findFlag(std::string_view name) {
  for (const Flag& f : flags())
    if (f.name == name) return &f;
  return nullptr;
}

CliParse fail(std::string error) { return CliParse{std::nullopt, std::move(error)}; }

}  // namespace

// Accepts "--name value" and "--name=value". Returns either the options with an empty error or no
// options with the error text.
CliParse parseCommandLine(const std::vector<std::string_view>& args) {
  CliOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    // Kept apart from an empty text: "--headless=" has a value and is refused, "--headless" has
    // none.
    std::optional<std::string_view> value;
    if (arg.starts_with("--")) {
      // Splits at the first '=', so "--scene=a=b" gives the value "a=b". Arguments with a single
      // dash are not split, which leaves "-h=1" an unknown option.
      if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
    }
    const Flag* flag = findFlag(name);
    if (flag == nullptr) {
      if (arg.starts_with("-")) return fail("unknown option " + quoted(name) + " (see --help)");
      return fail("unexpected argument " + quoted(arg) + " (see --help)");
    }
    if (!flag->takesValue) {
      if (value) return fail(std::string(name) + " takes no value");
    } else if (!value) {
      // The next argument is the value, unless it is missing or is itself an option.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
        return fail(std::string(name) + " needs a value (see --help)");
      // Moves the loop past the value as well. Since only "--" marks an option here, "--dt -1"
      // hands "-1" to the option, whose own message then says it cannot be negative.
      value = args[++i];
    }
    // Switches get an empty text, which their functions ignore.
    if (std::string error = flag->apply(options, value.value_or("")); !error.empty())
      return fail(std::move(error));
  }
  if (options.drive && options.seconds)
    return fail("--seconds has no meaning with --drive: step time with the driver's commands");
  if (options.drive && options.checkScenes)
    return fail("--check-scenes and --drive cannot be combined");
  if (options.autoplay && (options.drive || options.checkScenes))
    return fail("--autoplay cannot be combined with --drive or --check-scenes");
  if (options.autoplayLimit && !options.autoplay) return fail("--autoplay-limit needs --autoplay");
  if (options.autoplayTrace && !options.autoplay) return fail("--autoplay-trace needs --autoplay");
  return CliParse{options, {}};
}

// Skips argv[0], the program's name. The views point into argv without copying; the options keep
// strings of their own.
CliParse parseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseCommandLine(args);
}

// Written by hand, so an option added to flags() needs its line here too, as does a changed limit
// or default.
std::string helpText() {
  return "Usage: longroad [options]\n"
         "\n"
         "Longroad, a 3D mission game. It opens a window where a display can be reached and\n"
         "runs headless otherwise.\n"
         "\n"
         "Options:\n"
         "  -h, --help          show this text and exit\n"
         "  --version           show the version and exit\n"
         "  --headless          run without a window or audio device, on virtual time\n"
         "  --seconds S         headless: run S seconds of game time, then exit (default 5)\n"
         "  --dt S              headless: the length of one frame (default 1/60 s)\n"
         "  --data-dir DIR      keep save data, settings, logs and caches under DIR instead of\n"
         "                      the XDG base directories\n"
         "  --seed N            seed everything random, so a run repeats exactly\n"
         "  --scene NAME        start from this scene of the build list (default: its first)\n"
         "  --drive             headless automation: JSON commands on stdin, one JSON answer\n"
         "                      per line on stdout (see docs/automation.md)\n"
         "  --check-scenes      load every scene and template, report every authoring problem;\n"
         "                      exit 1 if there is any\n"
         "  --fullscreen        desktop: open the window full screen\n"
         "  --window WxH        desktop: window size in pixels, e.g. 1280x720\n"
         "  --screenshot FILE   desktop: run --seconds S (default 5), save that frame as a PNG\n"
         "                      FILE and exit (offscreen when there is no display)\n"
         "  --bench-frames N    desktop: render N frames as fast as possible, print timings, exit\n"
         "  --analytics-log FILE  append every analytics event to FILE, one JSON line each\n"
         "                      (time, scene, identifier, value)\n"
         "  --remote-config URL   fetch the remote configuration from URL (http or https)\n"
         "  --autoplay PAIRS    headless: the level bot plays MODE:LEVEL (mode 0-5, level 1-15)\n"
         "                      or all 90 pairs, each in a fresh temporary data folder, and\n"
         "                      prints one JSON line per pair (and a table for several);\n"
         "                      exit 1 if any was lost (see README, \"The level bot\")\n"
         "  --autoplay-limit S  game seconds a pair may take before it counts as lost (600)\n"
         "  --autoplay-trace    what the bot sees, one line a second, on stderr\n"
         "  --autoplay-table FILE  print the table for a file of the bot's JSON lines, exit\n"
         "\n"
         "An unknown option or a bad value exits with code 2.\n";
}

std::string versionText() { return "longroad 1.0.0\n"; }

}  // namespace lr::app
