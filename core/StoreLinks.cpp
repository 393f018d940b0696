/*
 * Builds store addresses from a host read again on each call, so a changed setting applies to the
 * next link, and hands finished addresses to the running application.
 */
#include "core/StoreLinks.h"

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/url.h"

namespace StoreLinks {

namespace {
// With no application running the default host is used. Trailing slashes are trimmed because the
// page paths start with one.
std::string webHost() {
  std::string host;
  if (const lr::Application* app = lr::Application::current())
    host = app->settings().getString(kWebHostKey, kDefaultWebHost);
  if (!lr::isHttpUrl(host)) host = kDefaultWebHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}
}  // namespace

std::string AppDetailsPage(std::string_view id) {
  return webHost() + "/store/apps/details?id=" + lr::urlEncode(id);
}

std::string DeveloperPage(std::string_view developerId) {
  return webHost() + "/store/apps/developer?id=" + lr::urlEncode(developerId);
}

std::string StoreAppLink(std::string_view id) { return AppDetailsPage(id); }

bool Open(const std::string& url) {
  if (url.empty()) return false;
  lr::Application* app = lr::Application::current();
  if (app == nullptr) {
    lr::Log::error("StoreLinks: no application is running; cannot open " + url);
    return false;
  }
  return app->openURL(url);
}

}  // namespace StoreLinks
