#pragma once
// The one way the game writes files: whole-file replacement that a crash or power cut cannot
// tear. The one way it reads them: a regular file of bounded size, so a FIFO, a device or a
// link to /dev/zero can neither hang nor exhaust the game. The small file operations around
// them live here too.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct IoResult {
  bool ok = true;
  std::string error;  // names the path and the system's reason when !ok
  explicit operator bool() const { return ok; }
};

// Writes `bytes` to a fresh temporary file next to `path`, syncs it, renames it over `path` and
// syncs the folder: afterwards the target holds the old content or the new, never a mix or
// nothing. On failure the temporary file is removed. New files are private to the user (0600)
// unless NewFileMode::FollowUmask is given.
// A failure to sync the folder is reported too, though the new content is then already in place.
IoResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Who may read a file writeFileAtomic creates: the user alone (the game's own data), or whoever
// the user's umask allows (files made for the user to keep or share, such as screenshots).
enum class NewFileMode { Private, FollowUmask };
IoResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                         NewFileMode mode);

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

// Whether anything is at `path` (a dangling symlink counts); nullopt, with the reason in
// `*error` if given, when that cannot be told (e.g. a folder on the way is not searchable).
std::optional<bool> pathExists(const std::filesystem::path& path, std::string* error = nullptr);

// A missing file counts as removed.
IoResult removeFile(const std::filesystem::path& path);

// Renames `from` to `to`, replacing `to` if it exists (e.g. keeping a bad file as "x.corrupt").
IoResult moveAside(const std::filesystem::path& from, const std::filesystem::path& to);

// Test and fuzzing hook: while one lives, the functions above keep the files under `root` in
// memory instead of on disk (nothing is synced, nothing outlives the process), so a harness
// can save thousands of times a second. Paths outside the root still reach the disk, and
// the root folder itself must exist there (callers resolve paths against it). Faults and size
// caps apply as on disk. One at a time; not for use across threads.
class MemoryFiles {
 public:
  explicit MemoryFiles(std::filesystem::path root);
  ~MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  // The files now held, by path.
  std::vector<std::filesystem::path> paths() const;
  void clear();

  struct Store;

 private:
  std::unique_ptr<Store> store_;
};

}  // namespace lr
