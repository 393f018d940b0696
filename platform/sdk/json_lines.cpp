/*
 * Appends JSON records to a file as compact lines through a stdio stream; open() hands out an
 * object that owns the stream until its destructor closes it.
 */
#include "platform/sdk/json_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lr {

std::unique_ptr<JsonLinesFile> JsonLinesFile::open(const std::filesystem::path& path,
                                                   const std::string& what, std::string* error) {
  // open() rather than fopen() so a new file gets 0600.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (file == nullptr) {
    // Saved first, because close() may overwrite errno. After a failed fdopen() no stream owns the
    // descriptor, so it is closed here.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (error) *error = "cannot open " + what + " \"" + path.string() + "\": " + std::strerror(err);
    return nullptr;
  }
  return std::unique_ptr<JsonLinesFile>(new JsonLinesFile(file, path));
}

JsonLinesFile::JsonLinesFile(std::FILE* file, std::filesystem::path path)
    : file_(file), path_(std::move(path)) {}

JsonLinesFile::~JsonLinesFile() { std::fclose(file_); }

bool JsonLinesFile::write(const Json& record) { return writeLine(record.dump()); }

bool JsonLinesFile::writeLine(std::string line) {
  line += '\n';
  // fwrite() may only fill the buffer, so a failed write can first show in fflush().
  return std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
}

}  // namespace lr
