/*
 * Fills a more-apps page from three sources: static entries in the scene, a descriptor and icons
 * cached on disk, and a newer descriptor from the network. start() lists the static entries, then
 * either builds the list from the cache and checks for updates afterwards, or checks at once when
 * nothing is cached. A download passes through parseResponse and updateMoreAppsPage, which decides
 * whether updateUI rebuilds the list. _currentDesc holds the descriptor in use, and a record in
 * the world's context notes which pages have been checked. Subclasses supply the button, list view
 * and loader types.
 */
#include "services/MoreAppsHandler.h"

#include <algorithm>

#include "core/StoreLinks.h"
#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/http_client.h"
#include "platform/sdk/image_decode.h"
#include "platform/ui/controls.h"
#include "platform/ui/texture.h"
#include "services/ItemLoader.h"
#include "services/MoreAppsScrollController.h"

namespace {
// The lines that always name the main page, whichever page writes them.
constexpr const char* kPagePrefix = "MoreAppsPage: ";
}  // namespace

MoreAppsUpdateChecks& MoreAppsUpdateChecks::of(lr::World& world) {
  return world.context().ensure<MoreAppsUpdateChecks>();
}

// ---- parsing ----

std::optional<MoreAppsDescriptor> MoreAppsHandlerBase::parseResponse(
    const std::string& json, const MoreAppsVariant& variant) {
  std::optional<MoreAppsDescriptor> desc = MoreAppsDescriptor::parse(json);
  if (!desc) {
    lr::Log::error(std::string(variant.logPrefix) + "Json parse error");
    return std::nullopt;
  }
  for (AppItem& item : desc->Items) item = parseItem(item);
  return desc;
}

AppItem MoreAppsHandlerBase::parseItem(const AppItem& item) {
  AppItem out = item;
  // appID is overwritten with Id, so both hold the same value afterwards.
  out.appID = item.Id;
  return out;
}

// ---- parts ----

bool MoreAppsHandlerBase::updatesChecked() const {
  const auto& checked = MoreAppsUpdateChecks::of(world()).checked;
  // Matched by the variant's name, so handlers of the same variant in one world context share the
  // mark.
  return std::find(checked.begin(), checked.end(), variant_.name) != checked.end();
}

// The action owns its copy of the id, so it outlives the entry it was made from; the store link is
// built when the button is pressed.
std::function<void()> MoreAppsHandlerBase::getBtnAction(std::string id) {
  return [id = std::move(id)] { StoreLinks::Open(StoreLinks::StoreAppLink(id)); };
}

const lr::TypeInfo& MoreAppsHandlerBase::loaderType() const { return ItemLoader::staticType(); }

lr::Button* MoreAppsHandler::moreAppsButton() const { return _moreAppsBtn.get(); }

const lr::TypeInfo& MoreAppsHandler::listViewType() const {
  return MoreAppsScrollController::staticType();
}

const lr::TypeInfo& MoreAppsHandlerRectangle::listViewType() const {
  return MoreAppsScrollControllerRectangle::staticType();
}

const lr::TypeInfo& MoreAppsHandlerNativeAds::loaderType() const {
  return ItemLoaderNativeAds::staticType();
}

const lr::TypeInfo& MoreAppsHandlerNativeAds::listViewType() const {
  return MoreAppsScrollControllerNativeAds::staticType();
}

// Looked up anew on each call and null when the component is absent, so callers test the result.
MoreAppsListView* MoreAppsHandlerBase::listView() const {
  return dynamic_cast<MoreAppsListView*>(gameObject().getComponent(listViewType()));
}

void MoreAppsHandlerBase::log(std::string_view text) const {
  if (logOn) lr::Log::info(std::string(variant_.logPrefix) + std::string(text));
}

// This can only show the button. start() hides it, and it stays hidden until the list has an
// entry.
void MoreAppsHandlerBase::showButtonIfListed() {
  lr::Button* button = moreAppsButton();
  MoreAppsListView* view = listView();
  if (button != nullptr && view != nullptr && view->ItemCount() > 0)
    button->gameObject().setActive(true);
}

// ---- start and the static entries ----

void MoreAppsHandlerBase::start() {
  // Hidden before the static entries load, since loading them may show it again.
  if (lr::Button* button = moreAppsButton()) button->gameObject().setActive(false);
  if (listView() == nullptr)
    lr::Log::error(type().name() + " on " + gameObject().name() + ": no " + listViewType().name() +
                   " on the object; nothing can be listed");
  loadStaticItems();
  if (utils_.descriptorExists()) {
    loadConfig();
    // This build starts the update check itself when it finishes, so the cached list comes first.
    startRoutine(updateUI(false));
  } else {
    checkForUpdates();
  }
  if (logOn)
    lr::Log::info(std::string(kPagePrefix) + "data path: " + utils_.settingsFilePath().string());
}

void MoreAppsHandlerBase::loadStaticItems() {
  auto* loader = dynamic_cast<ItemLoaderBase*>(gameObject().getComponent(loaderType()));
  if (loader == nullptr) return;
  // Compares addresses, not contents, so it holds only while variant_ refers to the shared
  // constant and not to a copy.
  const bool nativeAds = &variant_ == &kMoreAppsNativeAds;
  const lr::Application* app = lr::Application::current();
  if (MoreAppsListView* view = listView()) {
    for (const ItemElement& e : loader->entries()) {
      // This only logs the running app's own entry, which is still added to the list below.
      if (nativeAds && app != nullptr && e.AppId == app->identifier()) lr::Log::info(e.AppId);
      // The id field stays empty for static entries; updateUI fills it for downloaded ones. Here
      // the id lives on in the button's action alone.
      ItemContainer c{lr::Sprite::get(e.AppIcon), e.AppName, {}, getBtnAction(e.AppId)};
      view->AddItem(c);
    }
  }
  showButtonIfListed();
  startRoutine(destroyLoaderLater(lr::Ref<lr::Component>(loader)));
}

lr::Routine MoreAppsHandlerBase::destroyLoaderLater(lr::Ref<lr::Component> loader) {
  co_await lr::wait(0.1);
  // The loader may have been destroyed during the wait, so the reference is resolved again first.
  if (lr::Component* c = loader.get()) world().destroy(*c);
}

void MoreAppsHandlerBase::loadConfig() {
  std::string error;
  const std::filesystem::path path = utils_.settingsFilePath();
  std::optional<std::string> text = lr::readFile(path, lr::kMaxAssetFileBytes, &error);
  if (!text) {
    lr::Log::error(std::string(kPagePrefix) + "cannot read " + path.string() + ": " + error);
    _currentDesc.reset();
    return;
  }
  _currentDesc = parseResponse(*text, variant_);
}

// ---- the update check ----

std::string MoreAppsHandlerBase::descriptorAddress() const {
  // The page's own address outranks the application setting; without either the result is empty.
  if (!configFileUrl.empty()) return configFileUrl;
  const lr::Application* app = lr::Application::current();
  return app != nullptr ? app->settings().getString(variant_.addressSetting) : std::string();
}

void MoreAppsHandlerBase::checkForUpdates() {
  auto& checked = MoreAppsUpdateChecks::of(world()).checked;
  // The mark is set before the download and whatever its outcome, which stops updateUI from
  // starting another check. The test avoids duplicates, because start() calls this without looking
  // at the mark.
  if (!updatesChecked()) checked.emplace_back(variant_.name);
  std::string url = descriptorAddress();
  if (url.empty()) {
    // A game without a promotion server: nothing to fetch, so nothing has failed. The page
    // keeps its cached and static entries.
    lr::Log::info(std::string(variant_.logPrefix) + "no descriptor address (configFileUrl or " +
                  "the setting " + variant_.addressSetting + "); no update check");
    return;
  }
  startRoutine(DownloadJsonDescriptor(std::move(url)));
}

// The address is taken by value because the routine outlives the call that started it; a reference
// would dangle after the first suspension.
lr::Routine MoreAppsHandlerBase::DownloadJsonDescriptor(std::string url) {
  auto request = lr::HttpClient::get(world()).request(url, lr::HttpKind::Descriptor);
  co_await lr::until(request);
  if (!request->ok()) {
    lr::Log::write(variant_.descriptorErrorLevel,
                   std::string(variant_.logPrefix) + "WWW error: " + request->error());
    co_return;
  }
  log("Descriptor downloaded");
  co_await updateMoreAppsPage(request->body());
}

lr::Routine MoreAppsHandlerBase::updateMoreAppsPage(std::string responseJson) {
  // Parsed before anything is replaced, so an unusable download leaves the cached file, its icons
  // and the current list as they were.
  std::optional<MoreAppsDescriptor> fresh = parseResponse(responseJson, variant_);
  if (!fresh) {
    lr::Log::error(std::string(kPagePrefix) + "Error parsing downloaded descriptor file");
    co_return;
  }
  const std::filesystem::path path = utils_.settingsFilePath();
  // Without both a file and a parsed descriptor there is no version to compare with, so the
  // download is accepted whatever its version. updateUI(false) may then reuse icon files already
  // present.
  if (!utils_.descriptorExists() || !_currentDesc) {
    log("First time file load");
    // A failed write is only logged; the list is still built from the descriptor in memory.
    if (lr::IoResult written = lr::writeFileAtomic(path, responseJson); !written)
      lr::Log::error(std::string(kPagePrefix) + "cannot cache the descriptor: " + written.error);
    _currentDesc = std::move(fresh);
    co_await updateUI(false);
    co_return;
  }
  lr::Log::info(variant_.newLabel + std::to_string(fresh->Version) + variant_.oldLabel +
                std::to_string(_currentDesc->Version));
  // An equal version counts as old: with 3 cached, a downloaded 3 stops here and a 4 goes on.
  if (fresh->Version <= _currentDesc->Version) {
    log("Downloaded version is not new.");
    co_return;
  }
  // Icons are cached by position, so a shorter list leaves files behind: going from 5 apps to 3
  // deletes icons 3 and 4. This must run before _currentDesc is replaced, as it supplies the old
  // count.
  for (int i = fresh->AppsCount; i < _currentDesc->AppsCount; ++i) {
    if (!utils_.iconExists(i)) continue;
    if (lr::IoResult removed = lr::removeFile(utils_.iconPath(i)); !removed)
      lr::Log::error(std::string(kPagePrefix) + "cannot delete a cached icon: " + removed.error);
  }
  if (lr::IoResult written = lr::writeFileAtomic(path, responseJson); !written)
    lr::Log::error(std::string(kPagePrefix) + "cannot cache the descriptor: " + written.error);
  _currentDesc = std::move(fresh);
  // Positions may now belong to other apps, so every icon is fetched again instead of being read
  // from the cache.
  co_await updateUI(true);
}

lr::Routine MoreAppsHandlerBase::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    lr::Log::error(std::string(variant_.logPrefix) + "desciptor is NULL");
    co_return;
  }
  // A copy: the entries stay as they were when the rebuild began.
  const MoreAppsDescriptor desc = *_currentDesc;
  bool listCleared = false;
  for (int i = 0; i < desc.AppsCount; ++i) {
    const AppItem& item = desc.Items[static_cast<size_t>(i)];
    std::shared_ptr<const lr::Sprite> sprite;
    if (!forceReplace && utils_.iconExists(i)) {
      std::string error;
      sprite = utils_.iconImage(i, &error);
      // A cached icon that no longer decodes is fetched again, like a missing one.
      if (!sprite)
        lr::Log::error(std::string(kPagePrefix) +
                       "cached icon unusable, fetching it again: " + error);
    }
    if (!sprite) {
      // The routine writes through a pointer to this local, which stays valid because updateUI is
      // suspended until it finishes.
      co_await downloadImage(i, item, &sprite);
      if (!sprite) {
        lr::Log::error(std::string(kPagePrefix) + "Failded to load image");
        // One failed icon drops just its own entry; the rest are still listed.
        continue;
      }
    }
    // Fetched again for each entry, as the object may have changed while an icon downloaded.
    MoreAppsListView* view = listView();
    if (view == nullptr) break;
    // Clearing waits until the first entry is ready, so the list on screen, static entries
    // included, survives when no icon can be loaded.
    if (!listCleared) {
      view->ClearList();
      listCleared = true;
    }
    view->AddItem(ItemContainer{sprite, item.AppTitle, item.Id, getBtnAction(item.Id)});
  }
  showButtonIfListed();
  // A forced rebuild already comes from an update check, and a first download has set its mark, so
  // neither starts another one.
  if (!forceReplace && !updatesChecked()) checkForUpdates();
}

// Success is reported through *sprite alone: every early exit leaves it null, which updateUI
// treats as a failed entry.
lr::Routine MoreAppsHandlerBase::downloadImage(int index, AppItem item,
                                               std::shared_ptr<const lr::Sprite>* sprite) {
  using IconLog = MoreAppsVariant::IconLog;
  if (variant_.iconLog != IconLog::ErrorOnly) lr::Log::info(item.IconUrl);
  auto request = lr::HttpClient::get(world()).request(item.IconUrl, lr::HttpKind::Icon);
  co_await lr::until(request);
  if (!request->ok()) {
    if (variant_.iconLog == IconLog::UrlThenInfoAndData)
      lr::Log::info("Something went wrong, and returned error: " + request->error());
    else
      lr::Log::error(std::string(kPagePrefix) + "WWW error: " + request->error());
    co_return;
  }
  // Binary data in a log line: escaped and cut short.
  if (variant_.iconLog == IconLog::UrlThenInfoAndData)
    lr::Log::info(lr::Json(request->body()).brief(80));
  // Only an image is cached: bytes that do not decode would fail every later start too.
  std::string error;
  auto decoded = lr::decodeSprite(request->body(), utils_.iconPath(index).filename().string(),
                                  lr::ImageLimits::icon(), Utils::kPixelsPerUnit, &error);
  if (!decoded) {
    lr::Log::error(std::string(kPagePrefix) + "icon " + std::to_string(index) +
                   " is not a usable image: " + error);
    co_return;
  }
  // The downloaded bytes are stored as received. If that fails, the decoded sprite is still handed
  // back for this run.
  if (lr::IoResult written = lr::writeFileAtomic(utils_.iconPath(index), request->body()); !written)
    lr::Log::error(std::string(kPagePrefix) + "cannot cache icon " + std::to_string(index) + ": " +
                   written.error);
  *sprite = std::move(decoded);
}
