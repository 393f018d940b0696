/*
 * Maps a page's variant and list positions to files in the data folder, and reads cached icons
 * back as sprites. An empty path stands for no running application: the path methods pass it on
 * and the existence checks answer false.
 */
#include "services/MoreAppsUtils.h"

#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/sdk/http_client.h"
#include "platform/sdk/image_decode.h"

namespace {
std::filesystem::path dataFolder() {
  const lr::Application* app = lr::Application::current();
  return app ? app->persistentDataPath() : std::filesystem::path();
}

bool isRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload makes a file system error count as "not there" instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::filesystem::path Utils::settingsFilePath() const {
  const std::filesystem::path folder = dataFolder();
  return folder.empty() ? folder : folder / variant_.descriptorFile;
}

bool Utils::descriptorExists() const { return isRegularFile(settingsFilePath()); }

// Position 2 of kMoreAppsPage gives OldMoreAppIcon_2.png.
std::filesystem::path Utils::iconPath(int index) const {
  const std::filesystem::path folder = dataFolder();
  if (folder.empty()) return folder;
  return folder / (variant_.iconPrefix + std::to_string(index) + ".png");
}

bool Utils::iconExists(int index) const { return isRegularFile(iconPath(index)); }

std::shared_ptr<const lr::Sprite> Utils::iconImage(int index, std::string* error) const {
  const std::filesystem::path path = iconPath(index);
  std::error_code ec;
  // The size is tested against the icon body limit of the HTTP client before anything is read, so
  // an oversized file is refused without loading it. A missing file or an empty path sets ec and
  // ends here too.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > lr::HttpLimits::icon().maxBodyBytes) {
    if (error) *error = path.string() + (ec ? ": " + ec.message() : ": too large for an icon");
    return nullptr;
  }
  std::optional<std::string> bytes = lr::readFile(path, lr::kMaxAssetFileBytes, error);
  if (!bytes) return nullptr;
  return lr::decodeSprite(*bytes, path.filename().string(), lr::ImageLimits::icon(), kPixelsPerUnit,
                          error);
}
