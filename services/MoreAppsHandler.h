#pragma once
// The more-apps pages: a list of other apps from a downloaded JSON descriptor, cached on the
// device with its icons and replaced only by a descriptor of a higher version; static entries
// from the scene show until a downloaded list has an entry. Three pages exist side by side,
// each with its own cache and log lines (MoreAppsVariant.h); one implementation serves them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "services/MoreAppsRecords.h"
#include "services/MoreAppsUtils.h"
#include "services/MoreAppsVariant.h"

namespace lr {
class Button;
class Sprite;
class World;
}  // namespace lr
class MoreAppsListView;

// Which pages of a world have started their one update check (owned by the world's context).
struct MoreAppsUpdateChecks {
  static MoreAppsUpdateChecks& of(lr::World& world);
  std::vector<std::string> checked;  // variant names
};

class MoreAppsHandlerBase : public lr::Component {
  LR_COMPONENT(MoreAppsHandlerBase)

  bool logOn = false;
  std::string configFileUrl;
  std::optional<MoreAppsDescriptor> _currentDesc;

  void start() override;

  // The descriptor in `json`, or none with the parse-error line (`prefix` + "Json parse error").
  static std::optional<MoreAppsDescriptor> parseResponse(const std::string& json,
                                                         const MoreAppsVariant& variant);
  static AppItem parseItem(const AppItem& item);

  // Whether this page has started its update check in this world.
  bool updatesChecked() const;
  // Where the descriptor is fetched from: configFileUrl, or where the scene leaves it empty the
  // string setting the variant names; empty when neither gives one.
  std::string descriptorAddress() const;
  const MoreAppsVariant& variant() const { return variant_; }
  // The tap action of an entry: opens the store app's page of package `id`.
  static std::function<void()> getBtnAction(std::string id);

  static void describe(lr::TypeBuilder<MoreAppsHandlerBase>& t) {
    t.field("logOn", &MoreAppsHandlerBase::logOn);
    t.field("configFileUrl", &MoreAppsHandlerBase::configFileUrl);
  }

 protected:
  explicit MoreAppsHandlerBase(const MoreAppsVariant& variant) : variant_(variant) {}
  virtual lr::Button* moreAppsButton() const { return nullptr; }
  virtual const lr::TypeInfo& loaderType() const;
  virtual const lr::TypeInfo& listViewType() const = 0;

 private:
  void loadStaticItems();
  void loadConfig();
  void checkForUpdates();
  lr::Routine DownloadJsonDescriptor(std::string url);
  lr::Routine updateMoreAppsPage(std::string responseJson);
  lr::Routine updateUI(bool forceReplace);
  // Downloads icon `index` into its cache file; `*sprite` is the decoded icon on success and
  // stays empty on failure.
  lr::Routine downloadImage(int index, AppItem item, std::shared_ptr<const lr::Sprite>* sprite);
  lr::Routine destroyLoaderLater(lr::Ref<lr::Component> loader);
  MoreAppsListView* listView() const;
  void showButtonIfListed();
  void log(std::string_view text) const;  // the optional lines (logOn)

  const MoreAppsVariant& variant_;
  Utils utils_{variant_};
};

class MoreAppsHandler : public MoreAppsHandlerBase {
  LR_COMPONENT(MoreAppsHandler)
  MoreAppsHandler() : MoreAppsHandlerBase(kMoreAppsPage) {}
  lr::Ref<lr::Button> _moreAppsBtn;
  static void describe(lr::TypeBuilder<MoreAppsHandler>& t) {
    t.inherit<MoreAppsHandlerBase>();
    t.field("_moreAppsBtn", &MoreAppsHandler::_moreAppsBtn);
  }

 protected:
  lr::Button* moreAppsButton() const override;
  const lr::TypeInfo& listViewType() const override;
};

class MoreAppsHandlerRectangle : public MoreAppsHandlerBase {
  LR_COMPONENT(MoreAppsHandlerRectangle)
  MoreAppsHandlerRectangle() : MoreAppsHandlerBase(kMoreAppsRectangle) {}
  static void describe(lr::TypeBuilder<MoreAppsHandlerRectangle>& t) {
    t.inherit<MoreAppsHandlerBase>();
  }

 protected:
  const lr::TypeInfo& listViewType() const override;
};

class MoreAppsHandlerNativeAds : public MoreAppsHandlerBase {
  LR_COMPONENT(MoreAppsHandlerNativeAds)
  MoreAppsHandlerNativeAds() : MoreAppsHandlerBase(kMoreAppsNativeAds) {}
  static void describe(lr::TypeBuilder<MoreAppsHandlerNativeAds>& t) {
    t.inherit<MoreAppsHandlerBase>();
  }

 protected:
  const lr::TypeInfo& loaderType() const override;
  const lr::TypeInfo& listViewType() const override;
};
