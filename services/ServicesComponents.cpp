/*
 * Hands the component types of the services to the registry one by one, so that scene files can
 * name them. Nothing here is discovered automatically: a new type needs its header included and
 * its own add line. The rectangle and native-ads variants are types of their own, so registering
 * the plain kind does not cover them.
 */
#include "services/ServicesComponents.h"

#include "platform/engine/component_registry.h"
#include "services/AnalyticsEvents.h"
#include "services/ItemLoader.h"
#include "services/ItemView.h"
#include "services/MDownload.h"
#include "services/MoreAppsHandler.h"
#include "services/MoreAppsScrollController.h"
#include "services/PushNotifications.h"
#include "services/RemoteConfigLoader.h"
#include "services/VantuAdsManager.h"
#include "services/ZKR_CrossPromotion.h"

void registerServicesComponents(lr::ComponentRegistry& registry) {
  registry.add<VantuAdsManager>();
  registry.add<AnalyticsEvents>();
  registry.add<ZKR_CrossPromotion>();
  registry.add<MDownload>();
  registry.add<MoreAppsHandler>();
  registry.add<MoreAppsHandlerRectangle>();
  registry.add<MoreAppsHandlerNativeAds>();
  registry.add<MoreAppsScrollController>();
  registry.add<MoreAppsScrollControllerRectangle>();
  registry.add<MoreAppsScrollControllerNativeAds>();
  registry.add<ItemLoader>();
  registry.add<ItemLoaderNativeAds>();
  registry.add<ItemView>();
  registry.add<RemoteConfigLoader>();
  registry.add<PushNotifications>();
}
