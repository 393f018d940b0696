#pragma once
// Recorders a test attaches to its world's context in place of the services core and menus
// call: the analytics sink and the ads manager. The world owns them; a test keeps the
// reference attach() returns for as long as its world lives.

#include <memory>
#include <string>
#include <vector>

#include "core/AdsManager.h"
#include "core/Analytics.h"
#include "platform/engine/world.h"

namespace test_support {

struct AnalyticsEvent {
  std::string SceneName, Identifier, value;
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class AnalyticsRecorder : public AnalyticsSink {
 public:
  static AnalyticsRecorder& attach(lr::World& world) {
    return world.context().provide<AnalyticsSink>(std::make_unique<AnalyticsRecorder>());
  }
  void Event(const std::string& SceneName, const std::string& Identifier,
             const std::string& value) override {
    events.push_back({SceneName, Identifier, value});
  }
  std::vector<AnalyticsEvent> events;
};

// Counts the calls; shows nothing.
class AdsRecorder : public AdsManager {
 public:
  static AdsRecorder& attach(lr::World& world) {
    return world.context().provide<AdsManager>(std::make_unique<AdsRecorder>());
  }
  void showBannerAd() override { calls.push_back("showBannerAd"); }
  void hideBannerAd() override { calls.push_back("hideBannerAd"); }
  void destroyBannerAd() override { calls.push_back("destroyBannerAd"); }
  void showInterstitialAd() override { calls.push_back("showInterstitialAd"); }
  void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
  void showRewardedVideoAd() override { calls.push_back("showRewardedVideoAd"); }

  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  std::vector<std::string> calls;
};

}  // namespace test_support
