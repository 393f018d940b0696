#pragma once
// Addresses of the app store. The host is the settings value "StoreWebHost" (a neutral
// placeholder by default, and the default again when the value is not an http/https address),
// so a build for a real store changes one value, not the code. Ids are URL-encoded, so an id
// cannot add a path, a query or a parameter to the address.

#include <string>
#include <string_view>

namespace StoreLinks {

inline constexpr const char* kWebHostKey = "StoreWebHost";
inline constexpr const char* kDefaultWebHost = "https://store.example.com";

// The store's web page for an app: host + "/store/apps/details?id=" + the encoded id.
std::string AppDetailsPage(std::string_view id);
// The store's web page of a developer's apps: host + "/store/apps/developer?id=" + the id.
std::string DeveloperPage(std::string_view developerId);
// The store app's own link for a package. The desktop has no store app: its web page.
std::string StoreAppLink(std::string_view id);
// Opens `url` through the application; an empty address opens nothing. False when nothing
// was opened.
bool Open(const std::string& url);

}  // namespace StoreLinks
