#include "platform/sdk/analytics_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/json.h"

namespace lr {

std::unique_ptr<AnalyticsLog> AnalyticsLog::open(const std::filesystem::path& path,
                                                 std::string* error) {
  // open() rather than fopen() so a new file gets 0600 like every other file the game writes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (file == nullptr) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (error)
      *error = "cannot open analytics log \"" + path.string() + "\": " + std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<AnalyticsLog>(new AnalyticsLog(file, path));
}

AnalyticsLog::AnalyticsLog(std::FILE* file, std::filesystem::path path)
    : file_(file), path_(std::move(path)) {}

AnalyticsLog::~AnalyticsLog() { std::fclose(file_); }

std::string_view AnalyticsLog::clip(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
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
  std::string text = line(time, scene, identifier, value);
  text += '\n';
  return std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
}

}  // namespace lr
