#pragma once
// A world with the game's ad network, attribution file and a live ads manager, over a
// temporary data folder. The network key is a setting; every test ends by checking that no
// captured log line holds it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/attribution.h"
#include "services/VantuAdsManager.h"
#include "tests/platform/engine/temp_dir.h"

namespace ads_test {

inline constexpr const char* kSecretKey = "k3y-Secret-0451";

inline lr::AppConfig configUnder(const std::filesystem::path& root) {
  lr::AppConfig config;
  config.paths = lr::Paths::underRoot(root);
  return config;
}

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  AdsFixture() : app_(configUnder(tmp_.path())) {
    lr::Log::setStderrEnabled(false);
    app_.settings().setString(VantuAdsManager::kAdsKeySetting, kSecretKey);
  }
  ~AdsFixture() override {
    for (const lr::LogLine& line : log_.lines())
      EXPECT_EQ(line.text.find(kSecretKey), std::string::npos) << "the key is in: " << line.text;
    lr::Log::setStderrEnabled(true);
  }

  // The network (with `fill`) and the attribution file join the world; then the manager.
  VantuAdsManager& startAds(lr::AdFill fill = {}) {
    network_ = std::make_unique<lr::AdNetwork>(world_, fill, lr::Json::array(), true);
    attribution_ = std::make_unique<lr::Attribution>(world_, attributionFile());
    return addManager("Ads");
  }
  VantuAdsManager& addManager(const std::string& name) {
    auto& ads = world_.createObject(name).addComponent<VantuAdsManager>();
    ads.InterstitialAdUnitId = "inter-unit";
    ads.RewardedAdUnitId = "video-unit";
    ads.BannerAdUnitId = "banner-unit";
    return ads;
  }
  // Frames until `seconds` of real time have passed.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) world_.tick(kFrame);
  }
  // Past the network's start and the first loads of every format.
  void runUntilLoaded() { run(lr::AdNetwork::kInitSeconds + lr::AdNetwork::kLoadSeconds + 0.2); }
  int rewardKey() const { return app_.settings().getInt("RewardAward"); }
  std::filesystem::path attributionFile() const { return tmp_.path() / "attribution.jsonl"; }
  lr::AdNetwork& network() { return *network_; }

  lr::test::TempDir tmp_;
  lr::Application app_;
  lr::LogCapture log_;
  lr::World world_{&app_};
  std::unique_ptr<lr::AdNetwork> network_;
  std::unique_ptr<lr::Attribution> attribution_;
};

}  // namespace ads_test
