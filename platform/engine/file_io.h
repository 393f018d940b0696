#pragma once
// The one way the game writes files: whole-file replacement that a crash or power cut cannot
// tear. The one way it reads them: a regular file of bounded size, so a FIFO, a device or a
// link to /dev/zero can neither hang nor exhaust the game. The small file operations around
// them live here too.

#include <cstdint>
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

// Size caps for readFile, by kind of file: generous for what the game writes or ships, far
// below what would hurt if a file were replaced by something endless.
inline constexpr uint64_t kMaxPlayerFileBytes = uint64_t{4} << 20;  // save file, settings
inline constexpr uint64_t kMaxAssetFileBytes = uint64_t{64} << 20;  // scenes, templates, build
                                                                    // list, images, sounds

// The whole file; nullopt (and `*error`, if given: one line naming the path and the reason)
// when it cannot be read. Symlinks are followed, then the target must be a regular file of at
// most `maxBytes`: anything else (a folder, a FIFO, a device, a socket) is refused without
// blocking and without reading from it.
std::optional<std::string> readFile(const std::filesystem::path& path, uint64_t maxBytes,
                                    std::string* error = nullptr);

// A missing file counts as removed.
IoResult removeFile(const std::filesystem::path& path);

// Renames `from` to `to`, replacing `to` if it exists (e.g. keeping a bad file as "x.corrupt").
IoResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace lr
