/*
 * Drives the remote configuration through fetch, frame and activation with a scripted transport
 * and a clock the test sets. A fetch asks the transport, the test answers, the next world tick
 * ends the task, and activation then puts the fetched values in force. Values come from the
 * server, else from the defaults, else from a fixed fallback, and each reports its source. The
 * tests also cover rejected answers, throttling, cached values, continuations and a service
 * destroyed with a fetch in flight.
 */
#include "platform/sdk/remote_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "tests/platform/sdk/scripted_transport.h"

namespace lr {
namespace {

using test::ScriptedTransport;
constexpr const char* kFlag = "QDX418_play_interstitial";

class RemoteConfigTest : public ::testing::Test {
 protected:
  // The transport and the test hold the same Shared object, which is how a test sees requested
  // addresses and answers them after the service has taken the transport. The clock reads nowMs_
  // at each call, so assigning to it moves time.
  RemoteConfigTest()
      : shared_(std::make_shared<ScriptedTransport::Shared>()),
        config_(world_, std::make_unique<ScriptedTransport>(shared_), "http://127.0.0.1:1/c",
                [this] { return nowMs_; }) {
    // With a default of false, a true flag can come from a fetched answer alone.
    config_.SetDefaultsAsync({{kFlag, false}});
  }
  void frame() { world_.tick(0.02); }
  bool flag() const { return config_.GetValue(kFlag).BooleanValue(); }

  World world_;
  int64_t nowMs_ = 1'800'000'000'000;
  std::shared_ptr<ScriptedTransport::Shared> shared_;
  // Declared last because its constructor uses the world and the shared state and its clock reads
  // nowMs_; it is therefore also destroyed first.
  RemoteConfig config_;
};

TEST_F(RemoteConfigTest, AFetchedValueCountsOnlyOnceActivated) {
  // These are the values before any fetch: a failure whose reason is Invalid, which tells it from
  // a fetch that really failed.
  EXPECT_EQ(config_.Info().LastFetchStatus, FetchStatus::Failure);
  EXPECT_EQ(config_.Info().LastFetchFailureReason, FetchFailureReason::Invalid);
  EXPECT_EQ(config_.GetValue(kFlag).Source, ValueSource::DefaultValue);

  std::shared_ptr<ConfigTask> fetch = config_.FetchAsync(0);
  EXPECT_EQ(config_.Info().LastFetchStatus, FetchStatus::Pending);
  EXPECT_EQ(shared_->urls, std::vector<std::string>{"http://127.0.0.1:1/c"});
  // Moves the clock between request and answer, so that FetchTime below can be told apart from the
  // time of the request.
  nowMs_ += 250;
  shared_->answer({R"({"QDX418_play_interstitial": true, "other": 3})", ""});
  EXPECT_FALSE(fetch->IsCompleted()) << "answers are taken at the end of a frame";
  frame();
  EXPECT_EQ(fetch->Status(), TaskStatus::RanToCompletion);
  EXPECT_EQ(config_.Info().LastFetchStatus, FetchStatus::Success);
  EXPECT_EQ(config_.Info().FetchTime, nowMs_);
  EXPECT_FALSE(flag()) << "fetched, not yet activated";

  config_.ActivateAsync();
  EXPECT_TRUE(flag());
  EXPECT_EQ(config_.GetValue(kFlag).Source, ValueSource::RemoteValue);
  // A key without a default is served as well once it has been fetched and activated.
  EXPECT_DOUBLE_EQ(config_.GetValue("other").DoubleValue(), 3.0);
  EXPECT_FALSE(config_.GetValue("unknown").BooleanValue());
  // A key neither fetched nor given a default reads as false with its own source.
  EXPECT_EQ(config_.GetValue("unknown").Source, ValueSource::StaticValue);
}

TEST_F(RemoteConfigTest, EveryKindOfBadAnswerFailsTheFetchAndKeepsTheValuesInForce) {
  struct Case {
    const char* what;
    ScriptedTransport::Answer answer;
    const char* mentions;
  };
  // The first four cases fail in the transport, with an error text and no body. In the others the
  // transfer succeeds and the service rejects the content, so `mentions` is looked for in a
  // message of its own making.
  const std::vector<Case> cases = {
      {"refused connection", {"", "Couldn't connect to server"}, "Couldn't connect"},
      {"404", {"", "The requested URL returned error: 404"}, "404"},
      {"500", {"", "The requested URL returned error: 500"}, "500"},
      {"timeout", {"", "Timeout was reached"}, "Timeout"},
      {"truncated body", {R"({"QDX418_play_interstitial": tr)", ""}, "not JSON"},
      {"not JSON", {"<html>busy</html>", ""}, "not JSON"},
      {"not an object", {"[true]", ""}, "not a JSON object"},
      {"wrong type for the key", {R"({"QDX418_play_interstitial": "true"})", ""}, "a string"},
      {"nested value", {R"({"QDX418_play_interstitial": {"on": true}})", ""}, "neither"},
  };
  // A value in force before: a failed fetch must not take it away.
  config_.FetchAndActivateAsync();
  shared_->answer({R"({"QDX418_play_interstitial": true})", ""});
  // This one frame both ends the fetch and activates its values, with no separate ActivateAsync
  // call.
  frame();
  ASSERT_TRUE(flag());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One hour in milliseconds; without it the fetch would be refused as throttled and the answer
    // never looked at.
    nowMs_ += 3'600'000;  // well past the throttling interval
    std::shared_ptr<ConfigTask> fetch = config_.FetchAsync(0);
    shared_->answer(c.answer);
    frame();
    EXPECT_TRUE(fetch->IsFaulted());
    EXPECT_NE(fetch->Error().find(c.mentions), std::string::npos) << fetch->Error();
    EXPECT_EQ(config_.Info().LastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(config_.Info().LastFetchFailureReason, FetchFailureReason::Error);
    // Activating after a failed fetch must find nothing new to apply, so the flag stays true.
    config_.ActivateAsync();
    EXPECT_TRUE(flag());
  }

  // On a first run the default stays.
  World fresh;
  // The number 1 is refused for a key whose default is a bool, whereas the first test accepts 3
  // for a key with no default. The preset answers inside the request, so one tick is enough.
  RemoteConfig first(fresh, ScriptedTransport::answering(R"({"QDX418_play_interstitial": 1})"),
                     "http://127.0.0.1:1/c");
  first.SetDefaultsAsync({{kFlag, false}});
  first.FetchAndActivateAsync();
  fresh.tick(0.02);
  EXPECT_EQ(first.Info().LastFetchStatus, FetchStatus::Failure);
  EXPECT_FALSE(first.GetValue(kFlag).BooleanValue());
}

TEST_F(RemoteConfigTest, NoAddressOrNoNetworkFailsAsAnError) {
  World world;
  // With neither a transport nor an address the call still returns a task, and the failure is
  // reported through it after a frame.
  RemoteConfig none(world, nullptr, "");
  std::shared_ptr<ConfigTask> fetch = none.FetchAsync(0);
  world.tick(0.02);
  EXPECT_TRUE(fetch->IsFaulted());
  EXPECT_NE(fetch->Error().find("no network"), std::string::npos) << fetch->Error();
  EXPECT_EQ(none.Info().LastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigTest, AFetchTooSoonAfterTheLastIsThrottledWithoutAskingTheServer) {
  config_.setThrottleSeconds(60);
  config_.FetchAsync(0);
  shared_->answer({"{}", ""});
  frame();
  // Request and answer both happen at this time, so the interval runs from here to first + 60'000.
  const int64_t first = nowMs_;
  nowMs_ += 10'000;
  // Ten seconds into a 60-second interval: the task fails, and the count of addresses below shows
  // that the transport was not asked.
  std::shared_ptr<ConfigTask> again = config_.FetchAsync(0);
  frame();
  EXPECT_TRUE(again->IsFaulted());
  EXPECT_EQ(config_.Info().LastFetchStatus, FetchStatus::Failure);
  EXPECT_EQ(config_.Info().LastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(config_.Info().ThrottledEndTime, first + 60'000);
  EXPECT_EQ(shared_->urls.size(), 1u);

  // The exact end of the interval already counts as over, so this fetch goes out.
  nowMs_ = first + 60'000;
  config_.FetchAsync(0);
  EXPECT_EQ(shared_->urls.size(), 2u) << "the interval is over";
  EXPECT_EQ(config_.Info().ThrottledEndTime, 0);
}

TEST_F(RemoteConfigTest, ValuesYoungerThanTheCacheAgeAreTakenWithoutAskingTheServer) {
  // Fetched but not activated, so the flag can become true later through the cached value alone.
  config_.FetchAsync(0);
  shared_->answer({R"({"QDX418_play_interstitial": true})", ""});
  frame();
  nowMs_ += 5'000;
  // Within the default cache age: fetch-and-activate takes what is there (inside the
  // throttling interval, which would otherwise refuse it).
  std::shared_ptr<ConfigTask> done = config_.FetchAndActivateAsync();
  frame();
  EXPECT_EQ(done->Status(), TaskStatus::RanToCompletion);
  EXPECT_TRUE(flag());
  EXPECT_EQ(shared_->urls.size(), 1u);
}

TEST_F(RemoteConfigTest, ContinuationsRunAtTheEndOfAFrameInOrderEvenOnEndedTasks) {
  std::vector<std::string> calls;
  std::shared_ptr<ConfigTask> deps = config_.CheckAndFixDependenciesAsync();
  // The task has ended before any continuation is added, which is the case where running one at
  // once would be tempting.
  ASSERT_TRUE(deps->IsCompleted());
  EXPECT_EQ(deps->Result, DependencyStatus::Available);
  // Adding a continuation returns a task of its own, which completes when the continuation has
  // run.
  std::shared_ptr<ConfigTask> then =
      deps->ContinueWithOnMainThread([&](ConfigTask&) { calls.push_back("first"); });
  deps->ContinueWithOnMainThread([&](ConfigTask& t) {
    calls.push_back("second");
    // A continuation added from a continuation also runs on the main thread.
    t.ContinueWithOnMainThread([&](ConfigTask&) { calls.push_back("nested"); });
  });
  EXPECT_TRUE(calls.empty()) << "never inside the call";
  EXPECT_FALSE(then->IsCompleted());
  frame();
  // The nested continuation runs in the same frame, after those already waiting, so the queue has
  // to cope with growing while it is being worked through.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "nested"}));
  EXPECT_TRUE(then->IsCompleted());
  frame();
  EXPECT_EQ(calls.size(), 3u) << "each runs once";
}

TEST(RemoteConfig, AServiceThatIsGoneRunsNoContinuation) {
  auto shared = std::make_shared<ScriptedTransport::Shared>();
  std::shared_ptr<ConfigTask> fetch;
  bool ran = false;
  {
    World world;
    RemoteConfig config(world, std::make_unique<ScriptedTransport>(shared), "http://h/c");
    fetch = config.FetchAsync(0);
    // Both the task and `ran` live outside the inner scope, so they can be examined after the
    // service and then the world are destroyed.
    fetch->ContinueWithOnMainThread([&](ConfigTask&) { ran = true; });
  }
  EXPECT_TRUE(fetch->IsCanceled());
  // Adding to a task whose service is gone gives a cancelled task straight away, as no frame will
  // come to run it.
  std::shared_ptr<ConfigTask> late =
      fetch->ContinueWithOnMainThread([&](ConfigTask&) { ran = true; });
  EXPECT_TRUE(late->IsCanceled());
  // The shared state still holds the open request, so an answer can arrive after the service has
  // gone; it must start nothing.
  shared->answer({"{}", ""});
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lr
