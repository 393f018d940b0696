// Any bytes as a downloaded more-apps descriptor: parsing never crashes, and a descriptor it
// accepts is consistent (the count is the number of entries, each entry's appID is its Id)
// and parses to the same record again from a re-serialised form.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "services/MoreAppsRecords.h"

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "more_apps_descriptor_fuzzer: %s\n", what);
    std::abort();
  }
}

std::string reserialise(const MoreAppsDescriptor& d) {
  lr::Json list = lr::Json::array();
  for (const AppItem& item : d.Items)
    list.push(lr::Json::object(
        {{"AppTitle", item.AppTitle}, {"IconUrl", item.IconUrl}, {"Id", item.Id}}));
  return lr::Json::object({{"Version", d.Version}, {MoreAppsDescriptor::kListKey, list}}).dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    lr::Log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto desc = MoreAppsDescriptor::parse(text, &error);
  if (!desc) {
    require(!error.empty(), "a refusal without a reason");
    return 0;
  }
  require(desc->AppsCount == static_cast<int>(desc->Items.size()), "count and entries differ");
  for (const AppItem& item : desc->Items) require(item.appID == item.Id, "appID is not the Id");
  const auto again = MoreAppsDescriptor::parse(reserialise(*desc));
  require(again.has_value(), "the re-serialised descriptor does not parse");
  require(again->Version == desc->Version && again->AppsCount == desc->AppsCount,
          "the re-serialised descriptor differs");
  for (size_t i = 0; i < desc->Items.size(); ++i)
    require(again->Items[i].AppTitle == desc->Items[i].AppTitle &&
                again->Items[i].IconUrl == desc->Items[i].IconUrl &&
                again->Items[i].Id == desc->Items[i].Id,
            "an entry changed on the way round");
  return 0;
}
