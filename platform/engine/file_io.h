#pragma once
// The one way the game writes files: whole-file replacement that a crash or power cut cannot
// tear. Readers and the small file operations around it live here too.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lr {

struct IoResult {
  bool ok = true;
  std::string error;  // names the path and the system's reason when !ok
  explicit operator bool() const { return ok; }
};

// Writes `bytes` to a fresh temporary file next to `path`, syncs it, renames it over `path` and
// syncs the folder: afterwards the target holds the old content or the new, never a mix or
// nothing. On failure the temporary file is removed. New files are private to the user (0600).
// A failure to sync the folder is reported too, though the new content is then already in place.
IoResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Test hook for writeFileAtomic. The Crash* points stop the writer there as if the process had
// died (nothing is cleaned up); the Fail* points inject an error at that step so the normal
// failure handling runs.
enum class WriteFault {
  None,
  CrashAfterPartialWrite,  // half of the bytes are in the temporary file
  CrashBeforeRename,       // the temporary file is complete and synced
  FailWrite,               // write() fails with ENOSPC
  FailRename,              // rename() fails with EIO
};
IoResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                         WriteFault fault);

// The whole file; nullopt (and `*error`, if given) when it cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path,
                                    std::string* error = nullptr);

// A missing file counts as removed.
IoResult removeFile(const std::filesystem::path& path);

// Renames `from` to `to`, replacing `to` if it exists (e.g. keeping a bad file as "x.corrupt").
IoResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace lr
