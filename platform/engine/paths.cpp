/*
 * Works out the game's data, config, state and cache folders and creates them on request.
 * fromEnvironment takes each from its XDG variable or from the home folder, while underRoot puts
 * all four under one folder. Neither creates anything; that waits for ensureCreated.
 */
#include "platform/engine/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/log.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "longroad";

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 for an unknown user too, so found has to be checked. pw_dir points into
  // buffer and is copied into the returned path before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  Log::warning("No home folder found; keeping game files under the current folder");
  return fs::current_path();
}

fs::path baseFolder(const char* variable, const char* fallbackUnderHome) {
  // A relative value is invalid and is to be ignored.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') {
    return fs::path(value) / kAppFolder;
  }
  return homeFolder() / fallbackUnderHome / kAppFolder;
}

IoResult createPrivateFolder(const fs::path& folder) {
  std::vector<fs::path> missing;
  // Collects the missing folders, deepest first, up to the nearest existing one; creation then
  // runs in reverse, parents first. If only /a exists, /a/b/c collects c then b, and makes b then
  // c.
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        return IoResult{false, "Could not create folder " + folder.string() + ": " + p.string() +
                                   " is not a folder"};
      }
      break;
    }
    missing.push_back(p);
    // Should stat fail even on the root, which is its own parent, the walk would never end without
    // this.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      const int err = errno;
      return IoResult{false, "Could not create folder " + it->string() + ": " + std::strerror(err)};
    }
    // The umask must not widen or narrow what we just created.
    ::chmod(it->c_str(), 0700);
  }
  return {};
}

}  // namespace

Paths Paths::fromEnvironment() {
  Paths p;
  p.data_ = baseFolder("XDG_DATA_HOME", ".local/share");
  p.config_ = baseFolder("XDG_CONFIG_HOME", ".config");
  p.state_ = baseFolder("XDG_STATE_HOME", ".local/state");
  p.cache_ = baseFolder("XDG_CACHE_HOME", ".cache");
  return p;
}

Paths Paths::underRoot(const fs::path& dir) {
  // Absolute, so that a later change of the working folder does not move the game's files.
  std::error_code ec;
  fs::path root = fs::absolute(dir, ec);
  if (ec) root = dir;
  Paths p;
  p.data_ = root / "data";
  p.config_ = root / "config";
  p.state_ = root / "state";
  p.cache_ = root / "cache";
  return p;
}

std::vector<std::string> Paths::ensureCreated() const {
  // empty() looks at data_ alone, which is enough because both factories set all four together.
  if (empty()) return {"No folder set for the game's files"};
  std::vector<std::string> errors;
  for (const fs::path* folder : {&data_, &config_, &state_, &cache_}) {
    if (IoResult r = createPrivateFolder(*folder); !r) errors.push_back(r.error);
  }
  return errors;
}

}  // namespace lr
