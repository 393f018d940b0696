#pragma once
// Read-only game resources under the assets folder, reached by relative path. Nothing outside
// the assets folder can be named through here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class Resources {
 public:
  // $LONGROAD_ASSETS if set; else the nearest folder named "assets" holding build_list.json or
  // scenes/, searched upward from the executable's folder; else the source tree's assets folder
  // the engine was built from. Empty when none of these exists.
  static std::filesystem::path assetsRoot();

  explicit Resources(std::filesystem::path root = assetsRoot());
  const std::filesystem::path& root() const { return root_; }

  // The file's path under the root. Refused (nullopt): absolute paths, ".." anywhere, and
  // paths whose existing part leads out of the root through a symlink. "" is the root itself.
  std::optional<std::filesystem::path> resolve(std::string_view relative) const;
  std::optional<std::string> readText(std::string_view relative,
                                      std::string* error = nullptr) const;
  bool exists(std::string_view relative) const;
  // Names of the folder's entries (files and sub-folders), sorted; empty if it is no folder.
  std::vector<std::string> list(std::string_view folder) const;

 private:
  std::filesystem::path root_;  // canonical when it exists
};

}  // namespace lr
