#include "services/VantuAdsManager.h"

#include "platform/engine/world.h"

lr::WorldInstance<VantuAdsManager> VantuAdsManager::instance;

void VantuAdsManager::awake() {
  instance = this;
  world().context().publish<AdsManager>(*this);
}
