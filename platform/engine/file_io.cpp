/*
 * Reads, replaces, checks, removes and moves files, on disk or in a map held by MemoryFiles. Each
 * public operation first asks inMemory for a key and goes to the system calls only when there is
 * none. Writing passes through writeAtomic, which fills a temporary file, syncs it, renames it
 * over the target, sweeps leftovers and syncs the folder, in that order. The one shared state is
 * g_memory, set while a MemoryFiles lives.
 */
#include "platform/engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <system_error>
#include <vector>

namespace lr {

namespace fs = std::filesystem;

// Keys are absolute, normalised paths, so different spellings of one path reach the same entry.
struct MemoryFiles::Store {
  fs::path root;
  std::map<fs::path, std::string> files;

  // The key for `path` when it lies under the root, else nullopt.
  std::optional<fs::path> keyFor(const fs::path& path) const {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    if (ec) return std::nullopt;
    // Resolves ".." before the comparison: with root /a/b, the path /a/b/../c becomes /a/c and
    // counts as outside.
    full = full.lexically_normal();
    // Compares whole path parts, not characters: with root /a/b, /a/b/x matches and /a/bc does
    // not. The root itself leaves no part over and is refused as well.
    auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (rootEnd != root.end() || pathIt == full.end()) return std::nullopt;
    return full;
  }
};

namespace {

// Not owned: it points into the MemoryFiles that set it, and null means that all paths go to disk.
MemoryFiles::Store* g_memory = nullptr;

std::optional<fs::path> inMemory(const fs::path& path) {
  return g_memory != nullptr ? g_memory->keyFor(path) : std::nullopt;
}

// Temporary files are hidden and carry the target's name, so a leftover from a crash is
// recognisable and is swept by the next successful write of the same file.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// For "save.dat" this gives ".save.dat.tmp-", to which mkostemp's six characters are added.
std::string tempPrefix(const fs::path& target) {
  return "." + target.filename().string() + std::string(kTempMarker);
}

IoResult failure(std::string what, const fs::path& path, int err) {
  return IoResult{false, what + " " + path.string() + ": " + std::strerror(err)};
}

// A bare file name has an empty parent, which could not be opened or listed, so the current folder
// stands in.
fs::path folderOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// write() may take fewer bytes than offered, so the part written is dropped from the front and the
// rest tried again. `err` is set only when false is returned.
bool writeAll(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable.
IoResult syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure("Could not open folder", folder, errno);
  int err = 0;
  // Some file systems cannot sync a folder (EINVAL); the rename has still happened.
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  if (err != 0) return failure("Could not sync folder", folder, err);
  return {};
}

const char* fileKindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

void sweepStaleTemps(const fs::path& target) {
  const std::string prefix = tempPrefix(target);
  std::error_code ec;
  std::vector<fs::path> stale;
  // increment(ec) reports an error instead of throwing, and an error just ends the sweep. Names
  // are collected first so that the folder does not change while it is being listed.
  for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The exact length keeps other files that share the prefix: for "save.dat" the prefix has 14
    // characters, so only names of 20 match.
    if (name.size() == prefix.size() + kTempSuffixLength && name.starts_with(prefix)) {
      stale.push_back(it->path());
    }
  }
  for (const auto& p : stale) ::unlink(p.c_str());
}

// The process's umask without changing it (umask() can only be read by setting it, which would
// race with files other threads create).
mode_t currentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  // Used when the status file or its Umask line is not available; new files then get 0666 & ~022 =
  // 0644.
  return 022;
}

IoResult writeAtomic(const fs::path& path, std::string_view bytes, WriteFault fault,
                     NewFileMode mode) {
  // A path such as "saves/" has no file name and is refused before anything is created.
  if (path.empty() || !path.has_filename())
    return IoResult{false, "Not a file path: " + path.string()};
  if (const auto key = inMemory(path)) {
    // Every case returns, so a path held in memory never reaches the disk code. Only None changes
    // the map; the faults leave the old content, as a failed write on disk does.
    switch (fault) {
      case WriteFault::None:
        g_memory->files[*key] = std::string(bytes);
        return {};
      case WriteFault::CrashAfterPartialWrite:
        return IoResult{false, "Stopped after a partial write of " + path.string()};
      case WriteFault::CrashBeforeRename:
        return IoResult{false, "Stopped before renaming over " + path.string()};
      case WriteFault::FailWrite:
        return failure("Could not write", path, ENOSPC);
      case WriteFault::FailRename:
        return failure("Could not replace", path, EIO);
    }
  }
  const fs::path folder = folderOf(path);
  // The temporary file shares the target's folder because rename() cannot cross file systems.
  // mkostemp overwrites the X's in place, so `temp` then holds the real name.
  std::string temp = (folder / tempPrefix(path)).string() + std::string(kTempSuffixLength, 'X');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure("Could not create a temporary file for", path, errno);

  // The result passed in is built before unlink runs, so its message has the errno of the step
  // that failed.
  auto abandon = [&](IoResult result) {
    ::unlink(temp.c_str());
    return result;
  };
  // mkostemp makes the file 0600.
  if (mode == NewFileMode::FollowUmask && ::fchmod(fd, 0666 & ~currentUmask()) != 0) {
    const int err = errno;
    ::close(fd);
    return abandon(failure("Could not set the permissions of", path, err));
  }

  int err = 0;
  if (fault == WriteFault::CrashAfterPartialWrite) {
    // Five bytes would leave two in the file. The return bypasses `abandon`, so the temporary file
    // stays, as after a real crash.
    writeAll(fd, bytes.substr(0, bytes.size() / 2), err);
    ::close(fd);
    return IoResult{false, "Stopped after a partial write of " + path.string()};
  }
  // The comma expression sets err and yields false, which sends the injected fault down the same
  // path as a real write error.
  bool written = fault == WriteFault::FailWrite ? (err = ENOSPC, false) : writeAll(fd, bytes, err);
  if (!written) {
    ::close(fd);
    return abandon(failure("Could not write", path, err));
  }
  // The data must be on disk before the rename; otherwise a power cut could leave the new name
  // pointing at missing content.
  if (::fsync(fd) != 0) {
    err = errno;
    ::close(fd);
    return abandon(failure("Could not sync", path, err));
  }
  // close() can report a write error that was held back, so it is checked while the old target is
  // still in place.
  if (::close(fd) != 0) return abandon(failure("Could not write", path, errno));
  if (fault == WriteFault::CrashBeforeRename) {
    return IoResult{false, "Stopped before renaming over " + path.string()};
  }
  const int renamed =
      fault == WriteFault::FailRename ? (errno = EIO, -1) : ::rename(temp.c_str(), path.c_str());
  if (renamed != 0) return abandon(failure("Could not replace", path, errno));
  // By now this write's own temporary file bears the target's name, so the sweep cannot remove it.
  sweepStaleTemps(path);
  return syncFolder(folder);
}

}  // namespace

IoResult writeFileAtomic(const fs::path& path, std::string_view bytes) {
  return writeAtomic(path, bytes, WriteFault::None, NewFileMode::Private);
}

IoResult writeFileAtomic(const fs::path& path, std::string_view bytes, NewFileMode mode) {
  return writeAtomic(path, bytes, WriteFault::None, mode);
}

IoResult writeFileAtomic(const fs::path& path, std::string_view bytes, WriteFault fault) {
  return writeAtomic(path, bytes, fault, NewFileMode::Private);
}

std::optional<std::string> readFile(const fs::path& path, uint64_t maxBytes, std::string* error) {
  // Sets the message if the caller wants one and gives nullopt, so each failure below is a single
  // return.
  auto fail = [&](const std::string& reason) -> std::optional<std::string> {
    if (error != nullptr) *error = "Could not read " + path.string() + ": " + reason;
    return std::nullopt;
  };
  const std::string tooLarge = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
  if (const auto key = inMemory(path)) {
    const auto it = g_memory->files.find(*key);
    if (it == g_memory->files.end()) return fail(std::strerror(ENOENT));
    if (it->second.size() > maxBytes) return fail(tooLarge);
    return it->second;
  }
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever. Nothing is read
  // before fstat has shown a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  // Asks about the open descriptor and not the path, so the checks hold for the very file that is
  // read, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(std::string("not a regular file (") + fileKindName(st.st_mode) + ")");
  }
  // A file of exactly maxBytes passes. The check comes before reserve, which keeps that allocation
  // within the limit.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail(tooLarge);
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[16384];
  // The size from fstat only guides the reserve; reading goes on until read() returns 0, so a file
  // that shrank or grew is taken as found.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return fail(tooLarge);
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<bool> pathExists(const fs::path& path, std::string* error) {
  // The map knows files only, so a folder under the root reads as absent here, though lstat would
  // find it on disk.
  if (const auto key = inMemory(path)) return g_memory->files.contains(*key);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  // ENOTDIR means that a part of the way is not a folder, so nothing can exist at the path.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  if (error != nullptr) *error = "Could not check " + path.string() + ": " + std::strerror(errno);
  return std::nullopt;
}

IoResult removeFile(const fs::path& path) {
  if (const auto key = inMemory(path)) {
    g_memory->files.erase(*key);
    return {};
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return failure("Could not remove", path, errno);
  }
  return {};
}

IoResult moveAside(const fs::path& from, const fs::path& to) {
  const auto fromKey = inMemory(from);
  const auto toKey = inMemory(to);
  if (fromKey || toKey) {
    const auto it = fromKey ? g_memory->files.find(*fromKey) : g_memory->files.end();
    // A move between memory and disk is refused with EXDEV, like a rename across file systems;
    // with both in memory, a missing source gives ENOENT.
    if (!fromKey || !toKey || it == g_memory->files.end()) {
      return IoResult{false, "Could not move " + from.string() + " to " + to.string() + ": " +
                                 std::strerror(fromKey && toKey ? ENOENT : EXDEV)};
    }
    // The bytes are taken out and the old entry erased before the new one is stored, so moving a
    // file onto itself keeps it.
    std::string bytes = std::move(it->second);
    g_memory->files.erase(it);
    g_memory->files[*toKey] = std::move(bytes);
    return {};
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    return IoResult{false, "Could not move " + from.string() + " to " + to.string() + ": " +
                               std::strerror(err)};
  }
  return {};
}

MemoryFiles::MemoryFiles(fs::path root) : store_(std::make_unique<Store>()) {
  std::error_code ec;
  fs::path full = fs::absolute(root, ec);
  store_->root = (ec ? root : full).lexically_normal();
  // "a/b/" normalises to "a/b/" with an empty last part; compare by the folder's own parts.
  if (!store_->root.has_filename()) store_->root = store_->root.parent_path();
  g_memory = store_.get();
}

MemoryFiles::~MemoryFiles() {
  // Clears the pointer only if it is still this store's, so a MemoryFiles created later stays in
  // effect.
  if (g_memory == store_.get()) g_memory = nullptr;
}

std::vector<fs::path> MemoryFiles::paths() const {
  std::vector<fs::path> out;
  for (const auto& [path, bytes] : store_->files) out.push_back(path);
  return out;
}

void MemoryFiles::clear() { store_->files.clear(); }

}  // namespace lr
