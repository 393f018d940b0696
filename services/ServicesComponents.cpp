#include "services/ServicesComponents.h"

#include "core/GameHooks.h"
#include "platform/scene/component_registry.h"
#include "services/AnalyticsEvents.h"
#include "services/VantuAdsManager.h"

void registerServicesComponents(lr::ComponentRegistry& registry) {
  registry.add<VantuAdsManager>();
  registry.add<AnalyticsEvents>();
  GameHooks::showInterstitialAd = [] {
    if (VantuAdsManager* ads = VantuAdsManager::instance.get()) ads->showInterstitialAd();
  };
  GameHooks::showBannerAd = [] {
    if (VantuAdsManager* ads = VantuAdsManager::instance.get()) ads->showBannerAd();
  };
  GameHooks::event = [](const std::string& SceneName, const std::string& Identifier,
                        const std::string& value) {
    AnalyticsEvents::Event(SceneName, Identifier, value);
  };
}
