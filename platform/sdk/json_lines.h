#pragma once
// A file of JSON lines that only grows: each record is one line, appended and flushed on its
// own, so a run that is killed keeps every record written before. A new file is private to
// the user (0600), like every other file the game writes.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/json.h"

namespace lr {

class JsonLinesFile {
 public:
  // Opens `path` for appending; nullptr, with `*error` naming `what`, the path and the reason,
  // when it cannot be opened.
  static std::unique_ptr<JsonLinesFile> open(const std::filesystem::path& path,
                                             const std::string& what, std::string* error);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // False when the line could not be written whole.
  bool write(const Json& record);
  bool writeLine(std::string line);
  const std::filesystem::path& path() const { return path_; }

 private:
  JsonLinesFile(std::FILE* file, std::filesystem::path path);
  std::FILE* file_;
  std::filesystem::path path_;
};

}  // namespace lr
