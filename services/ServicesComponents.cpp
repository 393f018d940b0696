#include "services/ServicesComponents.h"

#include "platform/scene/component_registry.h"
#include "services/AnalyticsEvents.h"
#include "services/VantuAdsManager.h"

void registerServicesComponents(lr::ComponentRegistry& registry) {
  registry.add<VantuAdsManager>();
  registry.add<AnalyticsEvents>();
}
