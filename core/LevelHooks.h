#pragma once
// The level controller's three calls out of core: placing the player (gameplay), the
// end-of-level interstitial (services) and the analytics hook (services). Those libraries sit
// above core and use it (GameManager, the save record), so core cannot include them without a
// cycle. Each of them connects its entry here when its components are registered; an entry
// that is not connected is skipped, the same as a missing instance.

#include <functional>
#include <string>

#include "platform/engine/math.h"

struct LevelHooks {
  // GameplayHandler::Instance->ActivatePlayer(LevelNo, position, rotation), when it exists.
  using ActivatePlayerFn = std::function<void(int LevelNo, lr::Vec3 position, lr::Quat rotation)>;
  // VantuAdsManager::instance->showInterstitialAd(), when it exists.
  using ShowInterstitialFn = std::function<void()>;
  // AnalyticsEvents::Event(SceneName, Identifier, value).
  using EventFn = std::function<void(const std::string& SceneName, const std::string& Identifier,
                                     const std::string& value)>;

  static ActivatePlayerFn activatePlayer;
  static ShowInterstitialFn showInterstitialAd;
  static EventFn event;

  // Each skips quietly when nothing is connected.
  static void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation);
  static void ShowInterstitialAd();
  static void Event(const std::string& SceneName, const std::string& Identifier,
                    const std::string& value);
};
