#pragma once
// The records of the more-apps page: the downloaded descriptor and its entries, what a list
// view receives for one entry, and the scene's static entries.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/type_info.h"

namespace lr {
class Sprite;
}

struct AppItem {
  LR_RECORD(AppItem)
  std::string AppTitle;
  std::string IconUrl;
  std::string Id;
  std::string appID;  // the same text as Id

  static void describe(lr::RecordBuilder<AppItem>& r) {
    r.field("AppTitle", &AppItem::AppTitle);
    r.field("IconUrl", &AppItem::IconUrl);
    r.field("Id", &AppItem::Id);
  }
};

// {"Version": 3, "AppsList-Android": [{"AppTitle": ..., "IconUrl": ..., "Id": ...}, ...]}
struct MoreAppsDescriptor {
  LR_RECORD(MoreAppsDescriptor)
  int Version = 0;
  int AppsCount = 0;
  std::vector<AppItem> Items;

  static constexpr const char* kListKey = "AppsList-Android";
  static void describe(lr::RecordBuilder<MoreAppsDescriptor>& r) {
    r.field("Version", &MoreAppsDescriptor::Version);
    r.field(kListKey, &MoreAppsDescriptor::Items);
  }

  // The descriptor in `text`; nullopt (and `*error`) unless it is an object with an integer
  // Version and a list of entries that each have the three strings. Other keys are ignored.
  static std::optional<MoreAppsDescriptor> parse(std::string_view text,
                                                 std::string* error = nullptr);
};

struct ItemContainer {
  std::shared_ptr<const lr::Sprite> sprite;
  std::string appName;
  std::string appID;
  std::function<void()> btnAction;
};

// A static entry authored in the scene; AppIcon names a sprite as images do.
struct ItemElement {
  LR_RECORD(ItemElement)
  std::string AppIcon;
  std::string AppName;
  std::string AppId;

  static void describe(lr::RecordBuilder<ItemElement>& r) {
    r.field("AppIcon", &ItemElement::AppIcon);
    r.field("AppName", &ItemElement::AppName);
    r.field("AppId", &ItemElement::AppId);
  }
};
