/*
 * Turns one event into one line of JSON and hands it to the JsonLinesFile that the log owns. A log
 * exists only once its file is open, so write() uses file_ without a null check.
 */
#include "platform/sdk/analytics_log.h"

#include "platform/engine/json.h"

namespace lr {

std::unique_ptr<AnalyticsLog> AnalyticsLog::open(const std::filesystem::path& path,
                                                 std::string* error) {
  std::unique_ptr<JsonLinesFile> file = JsonLinesFile::open(path, "analytics log", error);
  if (!file) return nullptr;
  return std::unique_ptr<AnalyticsLog>(new AnalyticsLog(std::move(file)));
}

std::string_view AnalyticsLog::clip(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[end] is the first byte dropped. With maxBytes 4 and "abcé" (5 bytes, the é at 3 and 4),
  // text[4] is a continuation byte, so end moves back to 3 and "abc" remains.
  size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string AnalyticsLog::line(double time, std::string_view scene, std::string_view identifier,
                               std::string_view value) {
  Json record = Json::object({{"time", time},
                              {"scene", std::string(clip(scene))},
                              {"identifier", std::string(clip(identifier))},
                              {"value", std::string(clip(value))}});
  return record.dump();
}

bool AnalyticsLog::write(double time, std::string_view scene, std::string_view identifier,
                         std::string_view value) {
  return file_->writeLine(line(time, scene, identifier, value));
}

}  // namespace lr
