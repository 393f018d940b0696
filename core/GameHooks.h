#pragma once
// Core's calls out to the libraries above it: placing the player (gameplay), the banner and
// the end-of-level interstitial (services) and the analytics hook (services). Those libraries
// use core (GameManager, the save record), so core cannot include them without a cycle. Each
// connects its entries here when its components are registered; an entry that is not
// connected is skipped, the same as a missing instance.

#include <functional>
#include <string>

#include "platform/engine/math.h"

struct GameHooks {
  // GameplayHandler::Instance->ActivatePlayer(LevelNo, position, rotation), when it exists.
  using ActivatePlayerFn = std::function<void(int LevelNo, lr::Vec3 position, lr::Quat rotation)>;
  // VantuAdsManager::instance->showInterstitialAd() / showBannerAd(), when it exists.
  using ShowAdFn = std::function<void()>;
  // AnalyticsEvents::Event(SceneName, Identifier, value).
  using EventFn = std::function<void(const std::string& SceneName, const std::string& Identifier,
                                     const std::string& value)>;

  static ActivatePlayerFn activatePlayer;
  static ShowAdFn showInterstitialAd;
  static ShowAdFn showBannerAd;
  static EventFn event;

  // Each skips quietly when nothing is connected.
  static void ActivatePlayer(int LevelNo, lr::Vec3 position, lr::Quat rotation);
  static void ShowInterstitialAd();
  static void ShowBannerAd();
  static void Event(const std::string& SceneName, const std::string& Identifier,
                    const std::string& value);
};
