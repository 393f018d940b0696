/*
 * Brings up the remote-config service and logs each stage. The chain runs from start through the
 * dependency check to InitializeRemoteConfig, which sets the defaults and requests a fetch, and
 * ends in FetchComplete, which on success requests activation and calls DisplayData. Continuations
 * run on the main thread. Each stage looks the service up again and stops if it is gone.
 */
#include "services/RemoteConfigLoader.h"

#include <ctime>
#include <map>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

void RemoteConfigLoader::describe(lr::TypeBuilder<RemoteConfigLoader>& t) {
  t.method("InitializeRemoteConfig", &RemoteConfigLoader::InitializeRemoteConfig);
  t.method("DisplayData", &RemoteConfigLoader::DisplayData);
}

namespace {

// Milliseconds since the epoch as local date and time, e.g. "2026-12-23 18:04:05".
std::string dateTime(int64_t ms) {
  // Whole seconds only: 1500 ms becomes 1.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  // A time that cannot be converted is shown as the plain millisecond number. The formatted text
  // needs 19 characters for a four-digit year, so the buffer below has room to spare.
  if (::localtime_r(&seconds, &parts) == nullptr) return std::to_string(ms);
  char text[32];
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) ? text : std::to_string(ms);
}

}  // namespace

// Null when this world has no service; callers test for that.
lr::RemoteConfig* RemoteConfigLoader::config() const { return lr::RemoteConfig::of(world()); }

void RemoteConfigLoader::start() {
  lr::Log::info("Starging");
  if (lr::RemoteConfig* sdk = config()) {
    // The callback may run after this component is gone, so it holds a Ref and does nothing when
    // that no longer resolves; a captured this would dangle.
    lr::Ref<RemoteConfigLoader> self(this);
    sdk->CheckAndFixDependenciesAsync()->ContinueWithOnMainThread([self](lr::ConfigTask& task) {
      if (RemoteConfigLoader* loader = self.get()) loader->onDependencies(task.Result);
    });
  } else {
    // No service in this world: as a dependency check that finds the service missing.
    onDependencies(lr::DependencyStatus::UnavailableMissing);
  }
  // Reached with or without a service, so the object outlives a scene change in both cases, and a
  // pending callback can still find its component.
  world().dontDestroyOnLoad(gameObject());
}

void RemoteConfigLoader::onDependencies(lr::DependencyStatus status) {
  // Stored before the test, so the field also tells of a failed check.
  dependencyStatus = status;
  if (status != lr::DependencyStatus::Available) {
    lr::Log::error(std::string("Could not resolve all remote-config dependencies: ") +
                   lr::nameOf(status));
    return;
  }
  lr::Log::info("Remote-config dependencies resolved");
  InitializeRemoteConfig();
}

void RemoteConfigLoader::InitializeRemoteConfig() {
  lr::RemoteConfig* sdk = config();
  if (!sdk) return;
  lr::Log::info("RemoteConfig !");
  const std::map<std::string, lr::ConfigValue> defaults{{kPlayInterstitialKey, false}};
  lr::Log::info("RemoteConfig configured and ready22222222!");
  sdk->SetDefaultsAsync(defaults);
  lr::Log::info("RemoteConfig configured and ready!");
  FetchDataAsync();
}

// Returns null without a service, otherwise the task of the continuation. InitializeRemoteConfig
// can ignore the result because FetchComplete handles the outcome.
std::shared_ptr<lr::ConfigTask> RemoteConfigLoader::FetchDataAsync() {
  lr::Log::info("Fetching data...");
  lr::RemoteConfig* sdk = config();
  if (!sdk) return nullptr;
  lr::Ref<RemoteConfigLoader> self(this);
  // A maximum cache age of zero: cached values are never taken as fresh.
  return sdk->FetchAsync(0)->ContinueWithOnMainThread([self](lr::ConfigTask& task) {
    if (RemoteConfigLoader* loader = self.get()) loader->FetchComplete(task);
  });
}

void RemoteConfigLoader::FetchComplete(lr::ConfigTask& task) {
  // IsCompleted is asked last, so a canceled or faulted task is not logged as a success even if it
  // also counts as completed.
  if (task.IsCanceled()) {
    lr::Log::info("Fetch canceled.");
  } else if (task.IsFaulted()) {
    lr::Log::info("Fetch encountered an error.");
    // What went wrong, for whoever reads the log; the design's lines stay as they are.
    if (!task.Error().empty()) lr::Log::info(task.Error());
  } else if (task.IsCompleted()) {
    lr::Log::info("Fetch completed successfully!");
  }

  // The lines above describe this task; the switch goes by the service's own record of its last
  // fetch. One failure can therefore log twice, for example "Fetch encountered an error." and then
  // "Fetch throttled until ...".
  lr::RemoteConfig* sdk = config();
  if (!sdk) return;
  const lr::ConfigInfo& info = sdk->Info();
  switch (info.LastFetchStatus) {
    case lr::FetchStatus::Success:
      sdk->FetchAndActivateAsync();
      lr::Log::info("Remote data loaded and ready (last fetch time " + dateTime(info.FetchTime) +
                    ").");
      DisplayData();
      break;
    case lr::FetchStatus::Failure:
      // Failure reasons other than these two add no line here.
      if (info.LastFetchFailureReason == lr::FetchFailureReason::Throttled) {
        lr::Log::info("Fetch throttled until " + dateTime(info.ThrottledEndTime));
      } else if (info.LastFetchFailureReason == lr::FetchFailureReason::Error) {
        lr::Log::info("Fetch failed for unknown reason");
      }
      break;
    case lr::FetchStatus::Pending:
      lr::Log::info("Latest Fetch call still pending.");
      break;
  }
}

// Stores 0 under both keys, replacing earlier values, and saves at once. Without a running
// application nothing is written.
void RemoteConfigLoader::DisplayData() {
  lr::Application* app = lr::Application::current();
  if (!app) return;
  app->settings().setInt(kCutsceneKey, 0);
  app->settings().setInt(kRadioKey, 0);
  app->settings().save();
}
