/*
 * Checks how argument lists turn into CliOptions. Each test parses a list into a CliParse, which
 * either holds options or, for a refused list, an error text. Accepted and refused lists run
 * through two tables: a row of the first carries a function that inspects the options, a row of
 * the second a piece of text the error must contain. The other tests cover an empty list, the
 * argc/argv overload and the help text.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lr::app {
namespace {

// Taking a vector lets a test write its arguments as a braced list. The views point at string
// literals, so they stay valid as long as the test needs them.
CliParse parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

TEST(Cli, NoArgumentsGiveTheDefaults) {
  CliParse p = parse({});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_FALSE(p.options->headless);
  EXPECT_FALSE(p.options->drive);
  // An option that was not given stays empty, which keeps it distinct from one given as zero:
  // "--seed 0" in the next test must hold a value.
  EXPECT_FALSE(p.options->dataDir);
  EXPECT_FALSE(p.options->seed);
  EXPECT_DOUBLE_EQ(p.options->dt, 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(p.options->secondsOrDefault(), CliOptions::kDefaultSeconds);
}

TEST(Cli, GoodArgumentListsSetTheirOptions) {
  struct Case {
    std::vector<std::string_view> args;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert to it.
    void (*check)(const CliOptions&);
  };
  // Where value_or is used, its fallback differs from the expected value, so an option left unset
  // fails its row: "--seed 0" falls back to 1, the others to 0 or an empty string. The rows also
  // fix that a value may follow as the next argument or after "=", that the last of two --seconds
  // wins (1, then 2, gives 2), and that the seed takes 18446744073709551615, the largest unsigned
  // 64-bit number.
  const std::vector<Case> cases = {
      {{"--help"}, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
      {{"-h"}, [](const CliOptions& o) { EXPECT_TRUE(o.help); }},
      {{"--version"}, [](const CliOptions& o) { EXPECT_TRUE(o.version); }},
      {{"--headless", "--seconds", "3.5"},
       [](const CliOptions& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_DOUBLE_EQ(o.secondsOrDefault(), 3.5);
       }},
      {{"--seconds=0"}, [](const CliOptions& o) { EXPECT_DOUBLE_EQ(*o.seconds, 0.0); }},
      {{"--seconds", "1", "--seconds", "2"},
       [](const CliOptions& o) { EXPECT_DOUBLE_EQ(*o.seconds, 2.0); }},
      {{"--dt", "0.02"}, [](const CliOptions& o) { EXPECT_DOUBLE_EQ(o.dt, 0.02); }},
      {{"--dt=0.25"}, [](const CliOptions& o) { EXPECT_DOUBLE_EQ(o.dt, 0.25); }},
      {{"--data-dir", "/tmp/x y"},
       [](const CliOptions& o) { EXPECT_EQ(o.dataDir.value_or(""), "/tmp/x y"); }},
      {{"--data-dir=rel/dir"},
       [](const CliOptions& o) { EXPECT_EQ(o.dataDir.value_or(""), "rel/dir"); }},
      {{"--seed", "18446744073709551615"},
       [](const CliOptions& o) { EXPECT_EQ(o.seed.value_or(0), 18446744073709551615ull); }},
      {{"--seed", "0"}, [](const CliOptions& o) { EXPECT_EQ(o.seed.value_or(1), 0u); }},
      {{"--scene", "GamePlay"},
       [](const CliOptions& o) { EXPECT_EQ(o.scene.value_or(""), "GamePlay"); }},
      {{"--headless", "--drive"},
       [](const CliOptions& o) {
         EXPECT_TRUE(o.drive);
         EXPECT_TRUE(o.headless);
       }},
      {{"--check-scenes"}, [](const CliOptions& o) { EXPECT_TRUE(o.checkScenes); }},
      {{"--fullscreen"}, [](const CliOptions& o) { EXPECT_TRUE(o.fullscreen); }},
      {{"--window", "1280x720"},
       [](const CliOptions& o) {
         // A failed ASSERT leaves just this lambda, so an unset window is not dereferenced below
         // and the loop over the cases goes on.
         ASSERT_TRUE(o.window);
         EXPECT_EQ(o.window->width, 1280);
         EXPECT_EQ(o.window->height, 720);
       }},
      {{"--screenshot", "shot.png"},
       [](const CliOptions& o) { EXPECT_EQ(o.screenshot.value_or(""), "shot.png"); }},
      {{"--bench-frames", "600"},
       [](const CliOptions& o) { EXPECT_EQ(o.benchFrames.value_or(0), 600); }},
      {{"--analytics-log", "events.jsonl"},
       [](const CliOptions& o) { EXPECT_EQ(o.analyticsLog.value_or(""), "events.jsonl"); }},
      {{"--remote-config", "http://127.0.0.1:8080/config.json"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.remoteConfig.value_or(""), "http://127.0.0.1:8080/config.json");
       }},
      {{"--remote-config=https://example.invalid/c"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.remoteConfig.value_or(""), "https://example.invalid/c");
       }},
      {{"--headless", "--autoplay", "3:5", "--autoplay-limit", "90"},
       [](const CliOptions& o) {
         EXPECT_EQ(o.autoplay.value_or(""), "3:5");
         EXPECT_DOUBLE_EQ(o.autoplayLimit.value_or(0), 90.0);
       }},
      {{"--autoplay", "all", "--autoplay-trace"},
       [](const CliOptions& o) { EXPECT_TRUE(o.autoplayTrace); }},
      {{"--autoplay-table", "runs.jsonl"},
       [](const CliOptions& o) { EXPECT_EQ(o.autoplayTable.value_or(""), "runs.jsonl"); }},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    // The joined arguments tell which row failed, since a failure inside a check function would
    // otherwise show just that function's line.
    SCOPED_TRACE(joined);
    CliParse p = parse(c.args);
    // ASSERT ends the whole test here, because the check function needs options to dereference.
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_TRUE(p.error.empty());
    c.check(*p.options);
  }
}

TEST(Cli, BadArgumentListsAreRefusedWithAMessageNamingTheProblem) {
  struct Case {
    std::vector<std::string_view> args;
    // A piece of the error text, not all of it, so the wording around it can change without
    // touching the row.
    std::string_view mentions;
  };
  // Several rows sit on a boundary: 1e999 is too large for a double, 18446744073709551616 is one
  // more than the largest seed, and "3s" and "12abc" start as numbers but do not end as one. After
  // --seconds, "--headless" counts as a missing value, while "-1" is taken as the value and
  // refused as negative. The autoplay rows also fix which complaint is given, for instance a limit
  // of 0 is reported even though --autoplay is present.
  const std::vector<Case> cases = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--headless", "-x"}, "-x"},
      {{"--frob=1"}, "--frob"},
      {{"stray"}, "stray"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "--headless"}, "--seconds needs a value"},
      {{"--seconds", "-1"}, "negative"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "NaN"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1e999"}, "--seconds"},
      {{"--seconds", "3s"}, "3s"},
      {{"--seconds", ""}, "--seconds"},
      {{"--seconds="}, "--seconds"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "-0.01"}, "--dt"},
      {{"--dt", "1"}, "--dt"},
      {{"--dt", "nan"}, "--dt"},
      {{"--dt"}, "--dt needs a value"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--data-dir="}, "--data-dir"},
      {{"--seed", "-3"}, "--seed"},
      {{"--scene="}, "--scene"},
      {{"--scene"}, "--scene needs a value"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "12abc"}, "--seed"},
      {{"--window", "1280"}, "--window"},
      {{"--window", "0x720"}, "--window"},
      {{"--window", "1280x-1"}, "--window"},
      {{"--window", "99999x720"}, "--window"},
      {{"--bench-frames", "0"}, "--bench-frames"},
      {{"--bench-frames", "ten"}, "--bench-frames"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--help=yes"}, "takes no value"},
      {{"--drive", "--seconds", "3"}, "--seconds"},
      {{"--drive", "--check-scenes"}, "--check-scenes"},
      {{"--autoplay", "all", "--drive"}, "--autoplay cannot be combined"},
      {{"--autoplay="}, "--autoplay needs"},
      {{"--autoplay-limit", "0", "--autoplay", "all"}, "--autoplay-limit must be above 0"},
      {{"--autoplay-limit", "60"}, "--autoplay-limit needs --autoplay"},
      {{"--autoplay-trace"}, "--autoplay-trace needs --autoplay"},
      {{"--analytics-log="}, "--analytics-log"},
      {{"--analytics-log"}, "--analytics-log needs a value"},
      {{"--remote-config", "file:///etc/passwd"}, "--remote-config"},
      {{"--remote-config", "ftp://host/c"}, "--remote-config"},
      {{"--remote-config="}, "--remote-config"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Brackets keep an empty argument visible: --seconds followed by an empty string is traced as
    // "[--seconds] []".
    for (auto a : c.args) joined += "[" + std::string(a) + "] ";
    SCOPED_TRACE(joined);
    CliParse p = parse(c.args);
    // Neither check reads options, so EXPECT suffices and the remaining rows still run after a
    // failure.
    EXPECT_FALSE(p.options);
    EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
  }
}

TEST(Cli, ArgvFormSkipsTheProgramName) {
  // The first entry counts towards the 4 but must not be parsed: as a bare word it would be
  // refused, like "stray" in the table above.
  const char* argv[] = {"longroad", "--headless", "--seconds", "2"};
  CliParse p = parseCommandLine(4, argv);
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_TRUE(p.options->headless);
  EXPECT_DOUBLE_EQ(*p.options->seconds, 2.0);
}

TEST(Cli, HelpNamesEveryOption) {
  const std::string help = helpText();
  // This is a substring search in the whole help text; the streamed flag names the one that was
  // not found.
  for (std::string_view flag :
       {"--help", "--version", "--headless", "--seconds", "--dt", "--data-dir", "--seed", "--drive",
        "--scene", "--check-scenes", "--fullscreen", "--window", "--screenshot", "--bench-frames",
        "--analytics-log", "--remote-config"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace lr::app
