#pragma once
// Static entries of a more-apps page, authored in the scene beside its handler and listed
// before any download. The handler removes the loader once it has listed them.

#include <vector>

#include "platform/engine/component.h"
#include "services/MoreAppsRecords.h"

class ItemLoaderBase : public lr::Component {
  LR_COMPONENT(ItemLoaderBase)
  virtual const std::vector<ItemElement>& entries() const = 0;
  static void describe(lr::TypeBuilder<ItemLoaderBase>&) {}
};

class ItemLoader : public ItemLoaderBase {
  LR_COMPONENT(ItemLoader)
  std::vector<ItemElement> AndroidApps;
  const std::vector<ItemElement>& entries() const override { return AndroidApps; }
  static void describe(lr::TypeBuilder<ItemLoader>& t) {
    t.field("AndroidApps", &ItemLoader::AndroidApps);
  }
};

class ItemLoaderNativeAds : public ItemLoaderBase {
  LR_COMPONENT(ItemLoaderNativeAds)
  std::vector<ItemElement> AndroidAppsNativeAds;
  const std::vector<ItemElement>& entries() const override { return AndroidAppsNativeAds; }
  static void describe(lr::TypeBuilder<ItemLoaderNativeAds>& t) {
    t.field("AndroidAppsNativeAds", &ItemLoaderNativeAds::AndroidAppsNativeAds);
  }
};
