/*
 * Turns relative resource names into real paths under one root folder, and reads, tests and lists
 * files through them. The constructor makes the root canonical where it can, because resolve()
 * compares it with a canonical candidate path. readText(), exists() and list() each go through
 * resolve() first, so a refused name gives no text, false or an empty list.
 */
#include "platform/engine/resources.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/engine/file_io.h"

namespace lr {

namespace fs = std::filesystem;

namespace {

bool isAssetsFolder(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "build_list.json", ec) || fs::is_directory(dir / "scenes", ec);
}

// Compares whole path components, not characters: with root /a/assets, the path /a/assets2/x is
// outside, since the mismatch comes at the last root component. A path equal to the root counts as
// inside.
bool isInside(const fs::path& path, const fs::path& root) {
  auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

}  // namespace

fs::path Resources::assetsRoot() {
  if (const char* env = std::getenv("LONGROAD_ASSETS"); env != nullptr && env[0] != '\0') {
    return env;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (isAssetsFolder(dir / "assets")) return dir / "assets";
      // The parent of "/" is "/" itself, so without this break the upward search would never end.
      if (dir == dir.parent_path()) break;
    }
  }
#ifdef LR_ASSETS_DIR
  if (isAssetsFolder(LR_ASSETS_DIR)) return LR_ASSETS_DIR;
#endif
  return {};
}

Resources::Resources(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  fs::path canonical = fs::canonical(root_, ec);
  // When canonical() fails, for example on a missing folder, the path stays as given.
  if (!ec) root_ = std::move(canonical);
}

std::optional<fs::path> Resources::resolve(std::string_view relative) const {
  if (root_.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  const fs::path joined = (root_ / rel).lexically_normal();
  // Follows every symlink of the part that exists, so a link out of the root is caught.
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(joined, ec);
  if (ec || !isInside(real, root_)) return std::nullopt;
  return real;
}

std::optional<std::string> Resources::readText(std::string_view relative,
                                               std::string* error) const {
  const auto path = resolve(relative);
  if (!path) {
    if (error != nullptr) *error = "Not a resource path: " + std::string(relative);
    return std::nullopt;
  }
  return readFile(*path, kMaxAssetFileBytes, error);
}

bool Resources::exists(std::string_view relative) const {
  const auto path = resolve(relative);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

std::vector<std::string> Resources::list(std::string_view folder) const {
  std::vector<std::string> names;
  const auto path = resolve(folder);
  if (!path) return names;
  std::error_code ec;
  // With the error_code overloads, a missing or unreadable folder ends the loop instead of
  // throwing; an error part way keeps the names read so far.
  for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace lr
