// The remote configuration fetched from a real web server on loopback: what the server answers
// decides the fetch, and a failure keeps the values in force.

#include "platform/sdk/http_config_transport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/world.h"
#include "platform/sdk/http_client.h"
#include "platform/sdk/remote_config.h"
#include "tests/platform/sdk/loopback_server.h"

namespace lr {
namespace {

constexpr const char* kFlag = "QDX418_play_interstitial";

// A config service for one address of the loopback server (or any address), on a clock that
// moves an hour per fetch so no fetch is throttled.
struct Fetcher {
  explicit Fetcher(const std::string& url)
      : config(world, std::make_unique<HttpConfigTransport>(world), url, [this] { return nowMs; }) {
    config.SetDefaultsAsync({{kFlag, false}});
  }
  // Fetches and activates; false when the fetch did not end within 10 s.
  bool fetch(std::shared_ptr<ConfigTask>& task) {
    nowMs += 3'600'000;
    task = config.FetchAsync(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task->IsCompleted()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world.tick(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    config.ActivateAsync();
    return true;
  }
  bool flag() const { return config.GetValue(kFlag).BooleanValue(); }

  World world;
  int64_t nowMs = 1'800'000'000'000;
  RemoteConfig config;
};

TEST(HttpConfigTransport, TheServedValueIsFetchedAndActivated) {
  test::LoopbackServer server;
  server.serve("/config.json", R"({"QDX418_play_interstitial": true})");
  Fetcher f(server.url("/config.json"));
  std::shared_ptr<ConfigTask> task;
  ASSERT_TRUE(f.fetch(task));
  EXPECT_FALSE(task->IsFaulted()) << task->Error();
  EXPECT_EQ(f.config.Info().LastFetchStatus, FetchStatus::Success);
  EXPECT_TRUE(f.flag());
  EXPECT_EQ(f.config.GetValue(kFlag).Source, ValueSource::RemoteValue);
  EXPECT_EQ(server.hits("/config.json"), 1);
}

TEST(HttpConfigTransport, EveryServerFaultFailsTheFetchAndKeepsTheValueInForce) {
  struct Case {
    const char* what;
    bool remove;  // the file is gone: 404
    test::Reply reply;
    const char* mentions;
  };
  const std::string big(300 * 1024, ' ');
  const std::vector<Case> cases = {
      {"404", true, {}, "404"},
      {"500", false, {500, "oops", "text/plain", 0, false}, "500"},
      {"truncated body", false, {200, R"({"QDX418_play_interstitial": false})", "", 0, true}, ""},
      {"oversize body", false, {200, "{" + big + "}", "application/json", 0, false}, ""},
      {"not JSON", false, {200, "<html>busy</html>", "text/html", 0, false}, "not JSON"},
      {"wrong type", false, {200, R"({"QDX418_play_interstitial": "no"})", "", 0, false}, "string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LoopbackServer server;
    server.serve("/c", R"({"QDX418_play_interstitial": true})");
    Fetcher f(server.url("/c"));
    std::shared_ptr<ConfigTask> task;
    ASSERT_TRUE(f.fetch(task));
    ASSERT_TRUE(f.flag());

    if (c.remove)
      server.remove("/c");
    else
      server.serve("/c", c.reply);
    ASSERT_TRUE(f.fetch(task));
    EXPECT_TRUE(task->IsFaulted());
    EXPECT_NE(task->Error().find(c.mentions), std::string::npos) << task->Error();
    EXPECT_EQ(f.config.Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_TRUE(f.flag());  // the value fetched before stays in force
  }
}

TEST(HttpConfigTransport, NoServerOrAnAddressOfAnotherSchemeFailsWithTheDefault) {
  for (const std::string& url : {test::refusedUrl("/c"), std::string("file:///etc/passwd")}) {
    SCOPED_TRACE(url);
    Fetcher f(url);
    std::shared_ptr<ConfigTask> task;
    ASSERT_TRUE(f.fetch(task));
    EXPECT_TRUE(task->IsFaulted());
    EXPECT_FALSE(task->Error().empty());
    EXPECT_FALSE(f.flag());
    EXPECT_EQ(f.config.GetValue(kFlag).Source, ValueSource::DefaultValue);
  }
}

}  // namespace
}  // namespace lr
