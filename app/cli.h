#pragma once
// The command line of the `longroad` executable. Parsing is pure (no output, no exit) so the
// whole table of good and bad argument lists can be tested in-process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr::app {

struct WindowSize {
  int width = 0;
  int height = 0;
};

struct CliOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool drive = false;
  bool checkScenes = false;
  std::optional<std::string> dataDir;
  // Game time a headless run lasts; unset: the default below.
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  std::optional<uint64_t> seed;
  // Start from this scene of the build list instead of its first one.
  std::optional<std::string> scene;
  // Desktop front end only; recognised now so scripts can rely on them.
  bool fullscreen = false;
  std::optional<WindowSize> window;
  std::optional<std::string> screenshot;
  std::optional<int64_t> benchFrames;
  // Every analytics event as one JSON line in this file (overrides the setting).
  std::optional<std::string> analyticsLog;
  // Where remote configuration is fetched from, http:// or https:// (overrides the setting).
  std::optional<std::string> remoteConfig;
  // The level bot: "MODE:LEVEL" or "all" (checked when the run starts, where the pairs are
  // known), the game seconds a pair may take, and a file of its JSON lines to tabulate.
  std::optional<std::string> autoplay;
  std::optional<double> autoplayLimit;
  std::optional<std::string> autoplayTable;
  bool autoplayTrace = false;

  static constexpr double kDefaultSeconds = 5.0;
  double secondsOrDefault() const { return seconds.value_or(kDefaultSeconds); }
};

struct CliParse {
  std::optional<CliOptions> options;  // nullopt: `error` says why (exit code 2)
  std::string error;
};

// `args` without the program name. Flags take their value as the next argument or after '='
// ("--seconds 3" or "--seconds=3"). A flag given twice keeps the last value.
CliParse parseCommandLine(const std::vector<std::string_view>& args);
CliParse parseCommandLine(int argc, const char* const* argv);

std::string helpText();
std::string versionText();

}  // namespace lr::app
