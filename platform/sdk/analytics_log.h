#pragma once
// An analytics back end for QA runs: every event becomes one JSON line in a file,
//   {"time":12.5,"scene":"MainMenu","identifier":"main_menu_started","value":"started"}
// so a run can be checked against the game's event table afterwards. Lines are appended and
// flushed one by one: a run that is killed keeps every event sent before.
//
// Any text is accepted: empty strings are written as "", invalid UTF-8 as U+FFFD, and a field
// longer than kMaxFieldBytes is cut at a character boundary so one bad caller cannot make
// the file unreadable line by line.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdk/json_lines.h"

namespace lr {

class AnalyticsLog {
 public:
  static constexpr size_t kMaxFieldBytes = 512;

  // Opens `path` for appending (created private to the user if missing); nullptr, with
  // `*error` naming the path and the reason, when it cannot be opened.
  static std::unique_ptr<AnalyticsLog> open(const std::filesystem::path& path,
                                            std::string* error = nullptr);
  AnalyticsLog(const AnalyticsLog&) = delete;
  AnalyticsLog& operator=(const AnalyticsLog&) = delete;

  // `time`: seconds since the game started. False when the line could not be written.
  bool write(double time, std::string_view scene, std::string_view identifier,
             std::string_view value);

  // The text of one line, without its newline.
  static std::string line(double time, std::string_view scene, std::string_view identifier,
                          std::string_view value);
  // `text` cut to at most `maxBytes` bytes, never inside a UTF-8 sequence.
  static std::string_view clip(std::string_view text, size_t maxBytes = kMaxFieldBytes);

  const std::filesystem::path& path() const { return file_->path(); }

 private:
  explicit AnalyticsLog(std::unique_ptr<JsonLinesFile> file) : file_(std::move(file)) {}
  std::unique_ptr<JsonLinesFile> file_;
};

}  // namespace lr
