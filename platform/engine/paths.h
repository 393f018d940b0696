#pragma once
// Where the game keeps its files: the XDG base directories on Linux, or one root folder given
// on the command line (--data-dir) for tests and portable installs.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/file_io.h"

namespace lr {

class Paths {
 public:
  // Empty paths; Application replaces these with fromEnvironment().
  Paths() = default;

  // $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_STATE_HOME, $XDG_CACHE_HOME (each + "/longroad"),
  // falling back to ~/.local/share, ~/.config, ~/.local/state and ~/.cache. Unset, empty or
  // relative values are ignored.
  static Paths fromEnvironment();
  // data/, config/, state/ and cache/ under `dir`.
  static Paths underRoot(const std::filesystem::path& dir);

  const std::filesystem::path& data() const { return data_; }      // save data
  const std::filesystem::path& config() const { return config_; }  // settings
  const std::filesystem::path& state() const { return state_; }    // logs
  const std::filesystem::path& cache() const { return cache_; }    // downloads
  bool empty() const { return data_.empty(); }

  // Creates the four folders (and missing parents) with mode 0700; existing folders are left
  // as they are. Each is tried on its own, so one that cannot be made (say, the data folder
  // is a file) does not keep the others, and the log, from existing. One error line per
  // folder that failed; empty when all four exist.
  std::vector<std::string> ensureCreated() const;

 private:
  std::filesystem::path data_, config_, state_, cache_;
};

}  // namespace lr
