// The remote configuration brought up once per run: every step's log line, the two settings
// written after a successful fetch, and each way the fetch can end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/remote_config.h"
#include "services/RemoteConfigLoader.h"
#include "tests/platform/engine/temp_dir.h"
#include "tests/platform/sdk/scripted_transport.h"

namespace {

using lr::test::ScriptedTransport;

lr::AppConfig under(const std::filesystem::path& root) {
  lr::AppConfig c;
  c.paths = lr::Paths::underRoot(root);
  return c;
}

// Here the world and application are built directly, and each test chooses the transport. The
// order is service, then start, then the checks; a test that leaves out service runs without a
// remote configuration.
class RemoteConfigLoaderTest : public ::testing::Test {
 protected:
  // The stderr switch is global, so the destructor turns it on again for tests that follow in the
  // same process.
  RemoteConfigLoaderTest() : app_(under(tmp_.path())) { lr::Log::setStderrEnabled(false); }
  ~RemoteConfigLoaderTest() override { lr::Log::setStderrEnabled(true); }

  void service(std::unique_ptr<lr::ConfigTransport> transport) {
    config_ = std::make_unique<lr::RemoteConfig>(world_, std::move(transport), "http://h/c");
  }
  // Three short ticks carry the loader through its steps. A transport that answers at once is done
  // by then, while one that holds its answer leaves the fetch pending.
  RemoteConfigLoader& start() {
    loader_ = &world_.createObject("RemoteConfig").addComponent<RemoteConfigLoader>();
    for (int i = 0; i < 3; ++i) world_.tick(0.02);
    return *loader_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const lr::LogLine& l : log_.lines()) out.push_back(l.text);
    return out;
  }
  // The two keys as the settings file holds them (absent: -1).
  std::pair<int64_t, int64_t> savedKeys() const {
    // Reads the file and not the settings in memory, so a value that was set but not saved does
    // not count. A missing file is read as "{}", and one that does not parse as an empty object;
    // both give -1 for each key.
    lr::Json file =
        lr::Json::parse(
            lr::readFile(app_.settings().file(), lr::kMaxPlayerFileBytes).value_or("{}"))
            .value_or(lr::Json::object());
    return {file["RemoteConfigCutscene"].asInteger(-1), file["RemoteConfigRadio"].asInteger(-1)};
  }

  // Members are built in this order and destroyed in reverse. The folder must come before the
  // application, whose paths lie in it, and the configuration must go before the world it was
  // given.
  lr::test::TempDir tmp_;
  lr::Application app_;
  lr::World world_;
  std::unique_ptr<lr::RemoteConfig> config_;
  lr::LogCapture log_;
  RemoteConfigLoader* loader_ = nullptr;
};

TEST_F(RemoteConfigLoaderTest, ASuccessfulFetchLogsEveryStepActivatesAndWritesBothKeys) {
  service(ScriptedTransport::answering(R"({"QDX418_play_interstitial": true})"));
  // Values other than zero, so that the zeros expected at the end prove a write.
  app_.settings().setInt("RemoteConfigCutscene", 4);
  app_.settings().setInt("RemoteConfigRadio", 9);
  start();

  const std::vector<std::string> lines = messages();
  // Needs at least eight lines in the log; with fewer, the range would run past the end of the
  // vector.
  const std::vector<std::string> first(lines.begin(), lines.begin() + 8);
  // The eighth line holds a time that differs between runs, so it is compared with itself here and
  // checked by its beginning and end below.
  EXPECT_EQ(first,
            (std::vector<std::string>{
                "Starging", "Remote-config dependencies resolved", "RemoteConfig !",
                "RemoteConfig configured and ready22222222!", "RemoteConfig configured and ready!",
                "Fetching data...", "Fetch completed successfully!", lines[7]}));
  EXPECT_TRUE(lines[7].starts_with("Remote data loaded and ready (last fetch time 20")) << lines[7];
  EXPECT_TRUE(lines[7].ends_with(").")) << lines[7];
  EXPECT_EQ(loader_->dependencyStatus, lr::DependencyStatus::Available);
  EXPECT_TRUE(config_->GetValue("QDX418_play_interstitial").BooleanValue());
  EXPECT_EQ(savedKeys(), (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(RemoteConfigLoaderTest, EverySuccessWritesTheKeysEvenWhenTheyAlreadyHoldZero) {
  service(ScriptedTransport::answering("{}"));
  app_.settings().setInt("RemoteConfigCutscene", 0);
  app_.settings().setInt("RemoteConfigRadio", 0);
  // Saving first leaves the settings with nothing changed, and removing the file then shows
  // whether the loader writes even when both values stay the same.
  app_.settings().save();
  ASSERT_TRUE(lr::removeFile(app_.settings().file()));  // only a fresh write brings them back
  start();
  EXPECT_EQ(savedKeys(), (std::pair<int64_t, int64_t>{0, 0}));
}

TEST_F(RemoteConfigLoaderTest, WithoutNetworkTheFetchFailsOnceAndTheDefaultStays) {
  service(std::make_unique<lr::NoNetworkTransport>());
  start();
  EXPECT_TRUE(log_.contains("Fetch encountered an error."));
  EXPECT_TRUE(log_.contains("Fetch failed for unknown reason"));
  EXPECT_FALSE(log_.contains("Fetch completed successfully!"));
  EXPECT_FALSE(config_->GetValue("QDX418_play_interstitial").BooleanValue());
  EXPECT_EQ(config_->GetValue("QDX418_play_interstitial").Source, lr::ValueSource::DefaultValue);
  // -1 means that the keys are absent: a failed fetch must not write the zeros that a successful
  // one does.
  EXPECT_EQ(savedKeys(), (std::pair<int64_t, int64_t>{-1, -1}));
  // Fifty seconds of world time, 100 ticks of 0.5, in which a retry on a timer would have the
  // chance to run.
  for (int i = 0; i < 100; ++i) world_.tick(0.5);
  int fetches = 0;
  // The comparison adds 1 for each matching line and 0 for the others.
  for (const std::string& m : messages()) fetches += m == "Fetching data...";
  EXPECT_EQ(fetches, 1) << "no retry";
}

TEST_F(RemoteConfigLoaderTest, AThrottledFetchSaysUntilWhen) {
  service(ScriptedTransport::answering("{}"));
  // This must come before start, so that the loader's own fetch is the second one and is refused
  // as too early.
  config_->FetchAsync(0);  // someone fetched just before: the loader's fetch comes too soon
  start();
  EXPECT_TRUE(log_.contains("Fetch encountered an error."));
  bool until = false;
  for (const std::string& m : messages()) until |= m.starts_with("Fetch throttled until 20");
  EXPECT_TRUE(until);
  EXPECT_EQ(savedKeys(), (std::pair<int64_t, int64_t>{-1, -1}));
}

TEST_F(RemoteConfigLoaderTest, AFetchStillInFlightIsReportedAsPending) {
  // No answer is scripted, so the fetch begun by start stays open.
  auto shared = std::make_shared<ScriptedTransport::Shared>();
  service(std::make_unique<ScriptedTransport>(shared));
  RemoteConfigLoader& loader = start();
  // The line expected below depends on this state, so the test stops here if the fetch has already
  // ended.
  ASSERT_EQ(config_->Info().LastFetchStatus, lr::FetchStatus::Pending);
  lr::ConfigTask ended;
  // Called by hand, because an open fetch does not report its end. The task passed in is a fresh
  // one, so the pending state has to come from the configuration's own status.
  loader.FetchComplete(ended);
  EXPECT_TRUE(log_.contains("Latest Fetch call still pending."));
}

TEST_F(RemoteConfigLoaderTest,
       WithoutTheServiceTheDependencyLineNamesTheStatusAndNothingIsFetched) {
  // service is not called, so no configuration exists when the loader looks for it.
  start();
  EXPECT_TRUE(log_.contains(lr::LogLevel::Error, "UnavailableMissing"));
  EXPECT_FALSE(log_.contains("Fetching data..."));
  EXPECT_EQ(loader_->dependencyStatus, lr::DependencyStatus::UnavailableMissing);
}

TEST_F(RemoteConfigLoaderTest, TheLoaderSurvivesSceneLoads) {
  service(ScriptedTransport::answering("{}"));
  start();
  // Scene loads leave the persistent scene in place, so being in it stands for surviving one; no
  // scene is loaded here.
  EXPECT_EQ(loader_->gameObject().scene(), &world_.persistentScene());
}

}  // namespace
