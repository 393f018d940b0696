#include "services/VantuAdsManager.h"

lr::Ref<VantuAdsManager> VantuAdsManager::instance;

void VantuAdsManager::awake() { instance = this; }
