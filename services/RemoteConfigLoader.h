#pragma once
// Brings up the remote configuration once per process: checks the service, registers the
// defaults, fetches with no cache and activates what arrived. The game reads one value,
// "QDX418_play_interstitial", when Play is pressed in the main menu. The component survives
// scene loads from its first scene on; there is one fetch and no retry.

#include <memory>

#include "platform/engine/component.h"
#include "platform/sdk/remote_config.h"

class RemoteConfigLoader : public lr::Component {
  LR_COMPONENT(RemoteConfigLoader)

  static constexpr const char* kPlayInterstitialKey = "QDX418_play_interstitial";
  static constexpr const char* kCutsceneKey = "RemoteConfigCutscene";
  static constexpr const char* kRadioKey = "RemoteConfigRadio";

  // The answer of the dependency check; only its name is used, in a log line.
  lr::DependencyStatus dependencyStatus = lr::DependencyStatus::UnavailableOther;

  static void describe(lr::TypeBuilder<RemoteConfigLoader>& t);

  void start() override;
  void InitializeRemoteConfig();
  // Starts the fetch; the task ends once FetchComplete has run.
  std::shared_ptr<lr::ConfigTask> FetchDataAsync();
  void FetchComplete(lr::ConfigTask& task);
  void DisplayData();

 private:
  void onDependencies(lr::DependencyStatus status);
  // The world's remote-config service, or nullptr.
  lr::RemoteConfig* config() const;
};
