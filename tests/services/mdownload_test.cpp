// The version check against a loopback server: the verdict for this (non-Android) platform,
// and every way the check ends without one.

#include "services/MDownload.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/engine/game_object.h"
#include "tests/platform/sdk/loopback_server.h"
#include "tests/services/services_fixture.h"

namespace services_test {

using lr::test::LoopbackServer;
using lr::test::refusedUrl;
using lr::test::Reply;
namespace {

struct Check {
  const char* name;
  const char* appVersion;
  const char* body;     // nullptr: nothing served (404)
  const char* verdict;  // nullptr: none
  const char* line;     // a line the check must write
};

// The verdict rests on the second entry. In other_version the app's "2.50" reads as 2.5 and equals
// the first entry, yet the second says 3, so the result is Show Ads. In same_version the second
// entry's 1.5 matches although the first holds 1.4. The rows without a verdict end at a missing
// second entry, an app version that is no number, a version of the wrong JSON type, a body that is
// not JSON, and a 404.
const Check kChecks[] = {
    {"same_version", "1.5", R"({"MPlatform":[{"platformname":"Android","version":1.4},
       {"platformname":"Other","version":1.5}]})",
     "Don't Show Ad", "Application Version is   =1.5"},
    {"other_version", "2.50", R"({"MPlatform":[{"platformname":"Android","version":2.5},
       {"platformname":"Other","version":3}], "extra": true})",
     "Show Ads", "Application Version is   =2.5"},
    {"one_entry_is_android_only", "1.5", R"({"MPlatform":[{"platformname":"A","version":1.5}]})",
     nullptr, "has no entry for this platform"},
    {"version_not_a_number", "1.0.0", R"({"MPlatform":[{"version":1},{"version":1}]})", nullptr,
     "the app version \"1.0.0\" is not a number"},
    {"wrong_type", "1", R"({"MPlatform":[{"version":"1"},{"version":"1"}]})", nullptr,
     "the version file is not usable"},
    {"not_json", "1", "<html>", nullptr, "the version file is not usable"},
    {"not_found", "1", nullptr, nullptr, "The requested URL returned error: 404"},
};

void PrintTo(const Check& c, std::ostream* out) { *out << c.name; }

class MDownloadTest : public ServicesFixture, public ::testing::WithParamInterface<Check> {};

TEST_P(MDownloadTest, GivesItsVerdictOrEndsWithoutOne) {
  const Check& c = GetParam();
  lr::AppConfig config;
  config.paths = lr::Paths::underRoot(dir_.path() / "versioned");
  config.version = c.appVersion;
  // The old application is gone before make_unique runs below. Plain assignment would construct
  // the new one while the old one still existed.
  loader_.reset();
  world_.reset();
  app_.reset();
  app_ = std::make_unique<lr::Application>(config);
  newProcess();

  LoopbackServer server;
  // A row with a null body registers nothing, and the server then answers 404.
  if (c.body) server.serve("/version.json", c.body);
  auto& check = world().createObject("Version").addComponent<MDownload>();
  check.url = server.url("/version.json");
  tick();
  ASSERT_TRUE(settle());

  EXPECT_TRUE(log_.contains(c.line)) << c.name;
  // count compares whole lines: other_version logs 2.5 inside longer lines and still expects the
  // line "2" exactly once below.
  const bool dontShow = log_.count("Don't Show Ad") == 1;
  const bool show = log_.count("Show Ads") == 1;
  if (c.verdict == nullptr) {
    EXPECT_FALSE(dontShow || show) << c.name;
  } else {
    EXPECT_EQ(log_.count(c.verdict), 1u) << c.name;
    // With a verdict expected, exactly one of the two lines must appear; both or neither fails.
    EXPECT_NE(dontShow, show);
    EXPECT_TRUE(check.rootObject.has_value());
    EXPECT_EQ(log_.count("2"), 1u);  // the number of entries
  }
  if (c.body) {
    EXPECT_EQ(log_.count(c.body), 1u);  // the body is logged as received
  }
}

INSTANTIATE_TEST_SUITE_P(Checks, MDownloadTest, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace services_test
