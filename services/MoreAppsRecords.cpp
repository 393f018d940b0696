/*
 * Turns downloaded JSON text into a descriptor in two passes. The shape is checked by hand first,
 * so that an error names the exact key or list position, and then the fields are loaded through
 * the record's field table. A failure in either pass gives nullopt, not a half-filled descriptor.
 */
#include "services/MoreAppsRecords.h"

#include "platform/engine/json.h"
#include "platform/scene/field_json.h"
#include "services/RecordSink.h"

std::optional<MoreAppsDescriptor> MoreAppsDescriptor::parse(std::string_view text,
                                                            std::string* error) {
  auto fail = [&](std::string why) -> std::optional<MoreAppsDescriptor> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string why;
  std::optional<lr::Json> json = lr::Json::parse(text, &why);
  if (!json) return fail(why);
  if (!json->isObject()) return fail("not a JSON object");
  if (!(*json)["Version"].isInteger()) return fail("Version is not an integer");
  const lr::Json* list = json->find(kListKey);
  if (list == nullptr || !list->isArray()) return fail(std::string(kListKey) + " is not a list");
  // One bad entry rejects the whole list: a number as the third entry's Id gives
  // "AppsList-Android[2].Id is not a string". An empty list passes.
  for (size_t i = 0; i < list->size(); ++i) {
    const lr::Json& item = (*list)[i];
    for (const char* key : {"AppTitle", "IconUrl", "Id"})
      if (!item[key].isString())
        return fail(std::string(kListKey) + "[" + std::to_string(i) + "]." + key +
                    " is not a string");
  }
  MoreAppsDescriptor desc;
  RecordSink sink;
  lr::fields::loadRecord(describeRecord(), &desc, *json, sink);
  if (!sink.problem.empty()) return fail(sink.problem);
  // AppsCount and appID are not in the field tables, so they are filled in here from the loaded
  // entries.
  desc.AppsCount = static_cast<int>(desc.Items.size());
  for (AppItem& item : desc.Items) item.appID = item.Id;
  return desc;
}
