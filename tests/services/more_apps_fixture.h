/*
 * Builds a page in the test world, serves matching data for it, and reads back what the page lists
 * and what it leaves on disk. A test normally calls publish to put a descriptor and its icons on
 * the server, then build or buildMain to create the page, then runs the world until the downloads
 * end. Page gives access to the resulting entries, and cacheFiles to the stored bytes. The server
 * lives as long as the test, so its hit counts run on across a simulated restart, while a Page
 * must be built anew after one.
 */
#pragma once
// A more-apps page built in code the way a scene sets one up: the handler, its list view and
// static entries on one object, a content area for the entries and a more-apps button; plus a
// loopback server holding a descriptor and its icons.

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "services/ItemLoader.h"
#include "services/ItemView.h"
#include "services/MoreAppsHandler.h"
#include "services/MoreAppsScrollController.h"
#include "tests/platform/sdk/loopback_server.h"
#include "tests/services/services_fixture.h"

namespace services_test {

using lr::test::LoopbackServer;
using lr::test::refusedUrl;
using lr::test::Reply;

struct App {
  std::string title, id;
};

// Plain pointers to objects the world owns. They are of use only while that world and the page's
// root exist, so a test that restarts or destroys the page builds another Page.
struct Page {
  lr::GameObject* root = nullptr;
  lr::GameObject* content = nullptr;
  lr::GameObject* button = nullptr;
  MoreAppsHandlerBase* handler = nullptr;
  MoreAppsListView* view = nullptr;

  // Titles of the entries listed now, in order.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (lr::GameObject* child : content->children()) {
      // A destroyed object can still be among the children, so it is left out here and in entry();
      // otherwise replaced static entries could be counted.
      if (child->destroyed()) continue;
      ItemView* item = child->getComponent<ItemView>();
      // An entry without a view or a name label yields "?", so a broken item shows up in a
      // comparison instead of vanishing.
      out.push_back(item && item->appName.get() ? item->appName->text() : "?");
    }
    return out;
  }
  // The index counts live children, matching titles(). Past the end the result is null, and
  // callers that dereference it directly must know the entry exists.
  ItemView* entry(size_t i) const {
    size_t n = 0;
    for (lr::GameObject* child : content->children())
      if (!child->destroyed() && n++ == i) return child->getComponent<ItemView>();
    return nullptr;
  }
};

class MoreAppsTest : public ServicesFixture {
 protected:
  // The sample's icons, of two sizes, as PNG bytes.
  static std::string icon(int i) {
    // Four pictures are reused in turn, so entry 5 gets picture 1.
    return readBytes(
        sourcePath("tests/services/data/moreapps/icons/" + std::to_string(i % 4) + ".png"));
  }

  // A descriptor of `apps` at `version`; entry i's icon is served at /icon<version>_<i>.png.
  std::string descriptor(int version, const std::vector<App>& apps) const {
    // Titles and ids go into the JSON unescaped, so they must hold no quote or backslash.
    std::string list;
    for (size_t i = 0; i < apps.size(); ++i) {
      if (i) list += ",";
      list += "{\"AppTitle\":\"" + apps[i].title + "\",\"IconUrl\":\"" + iconUrl(version, i) +
              "\",\"Id\":\"" + apps[i].id + "\"}";
    }
    return "{\"Version\":" + std::to_string(version) + ",\"AppsList-Android\":[" + list + "]}";
  }
  // The version is part of the path, as in /icon2_1.png, so hit counts tell a refetch for a new
  // descriptor from an old request.
  static std::string iconPath(int version, size_t i) {
    return "/icon" + std::to_string(version) + "_" + std::to_string(i) + ".png";
  }
  std::string iconUrl(int version, size_t i) const { return server_.url(iconPath(version, i)); }

  // Serves the descriptor at /apps.json and every icon.
  void publish(int version, const std::vector<App>& apps) {
    server_.serve("/apps.json", descriptor(version, apps));
    for (size_t i = 0; i < apps.size(); ++i)
      server_.serve(iconPath(version, i), icon(static_cast<int>(i)));
  }

  template <class Handler, class View, class Loader = ItemLoader>
  Page build(const std::string& url, const std::vector<ItemElement>& statics = {},
             bool logOn = true) {
    Page p;
    p.root = &world().createObject("Page");
    p.content = &world().createObject("Content", p.root);
    p.content->addComponent<lr::RectTransform>();
    p.button = &world().createObject("MoreAppsButton", p.root);
    auto& button = p.button->addComponent<lr::Button>();
    View& view = p.root->addComponent<View>();
    view._itemPrefab = "MoreAppsItem";
    if constexpr (std::is_same_v<View, MoreAppsScrollControllerNativeAds>)
      view.parent = lr::Ref<lr::GameObject>(*p.content);
    else
      view._fitter = lr::Ref<lr::GameObject>(*p.content);
    // Without static entries no loader is added at all, rather than one with an empty list.
    if (!statics.empty()) {
      Loader& loader = p.root->addComponent<Loader>();
      if constexpr (std::is_same_v<Loader, ItemLoaderNativeAds>)
        loader.AndroidAppsNativeAds = statics;
      else
        loader.AndroidApps = statics;
    }
    Handler& handler = p.root->addComponent<Handler>();
    handler.configFileUrl = url;
    handler.logOn = logOn;
    // The button object is created for each variant, but it is wired to MoreAppsHandler alone; for
    // the others its state says nothing about the handler.
    if constexpr (std::is_same_v<Handler, MoreAppsHandler>)
      handler._moreAppsBtn = lr::Ref<lr::Button>(button);
    p.handler = &handler;
    p.view = &view;
    return p;
  }

  Page buildMain(const std::vector<ItemElement>& statics = {}, bool logOn = true) {
    return build<MoreAppsHandler, MoreAppsScrollController>(server_.url("/apps.json"), statics,
                                                            logOn);
  }

  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> cacheFiles() const {
    // Name and bytes together let two snapshots be compared with ==, which catches added, removed
    // and changed files at once.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
      if (e.is_regular_file()) out[e.path().filename().string()] = readBytes(e.path());
    return out;
  }

  LoopbackServer server_;
  // The third app carries the game's own id, so the pages skip it and list three of the four,
  // while its icon is still stored at position 2.
  const std::vector<App> fourApps_{{"Canyon Climb", "com.example.canyonclimb"},
                                   {"Ferry Captain", "com.example.ferrycaptain"},
                                   {"Longroad", "com.longroad.game"},
                                   {"City Bus Pro", "com.example.citybuspro"}};
  const std::vector<ItemElement> statics_{{"#ff0000", "Static One", "com.example.staticone"},
                                          {"#00ff00", "Static Two", "com.example.statictwo"}};
};

}  // namespace services_test
