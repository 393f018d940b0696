/*
 * Fetches the version file at start and logs how it compares with the running app. DownloadFile
 * waits for the request, has RootObject::parse turn the body into a record, then picks the
 * platform's entry; a failure at any step logs an error and ends the routine.
 */
#include "services/MDownload.h"

#include <charconv>
#include <memory>

#include "platform/engine/application.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/scene/field_json.h"
#include "platform/sdk/http_client.h"
#include "services/RecordSink.h"

std::optional<RootObject> RootObject::parse(std::string_view text, std::string* error) {
  std::string why;
  std::optional<lr::Json> json = lr::Json::parse(text, &why);
  if (!json) {
    if (error) *error = why;
    return std::nullopt;
  }
  if (!json->isObject() || !json->find("MPlatform")) {
    if (error) *error = "not an object with an MPlatform list";
    return std::nullopt;
  }
  RootObject root;
  RecordSink sink;
  lr::fields::loadRecord(describeRecord(), &root, *json, sink);
  // One problem rejects the whole file, so a partly filled record is not returned.
  if (!sink.problem.empty()) {
    if (error) *error = sink.problem;
    return std::nullopt;
  }
  return root;
}

namespace {

// Numbers as a person writes them: 2, 1.5.
std::string numberText(double v) {
  char buffer[32];
  // to_chars writes the shortest text that reads back as the same double, without a terminator, so
  // the string ends at r.ptr.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::optional<double> decimal(std::string_view text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character it can't use; without the end check "1.2.3" would pass
  // as 1.2.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return {};
  return v;
}

}  // namespace

void MDownload::start() { startRoutine(DownloadFile()); }

lr::Routine MDownload::DownloadFile() {
  auto request = lr::HttpClient::get(world()).request(url, lr::HttpKind::Descriptor);
  co_await lr::until(request);
  if (!request->ok()) {
    lr::Log::error(request->error());
    co_return;
  }
  lr::Log::info(request->body());
  std::string error;
  // Assigned before the check, so a file that fails to parse clears an earlier record.
  rootObject = RootObject::parse(request->body(), &error);
  if (!rootObject) {
    lr::Log::error("MDownload: the version file is not usable: " + error);
    co_return;
  }
  lr::Log::info(std::to_string(rootObject->MPlatform.size()));
  for (const MPlatformEntry& entry : rootObject->MPlatform)
    lr::Log::info(numberText(entry.version));

  const lr::Application* app = lr::Application::current();
  const std::string appVersion = app ? app->version() : std::string();
  const std::optional<double> own = decimal(appVersion);
  if (!own) {
    lr::Log::error("MDownload: the app version \"" + appVersion + "\" is not a number");
    co_return;
  }
  lr::Log::info("Application Version is   =" + numberText(*own));
  const bool android = app && app->platformName() == "Android";
  // The entry is chosen by position; platformname is not consulted.
  const size_t entry = android ? 0 : 1;
  if (entry >= rootObject->MPlatform.size()) {
    lr::Log::error("MDownload: the version file has no entry for this platform");
    co_return;
  }
  // Compared as numbers, not text: an app version of "1.50" equals 1.5.
  lr::Log::info(rootObject->MPlatform[entry].version == *own ? "Don't Show Ad" : "Show Ads");
}
