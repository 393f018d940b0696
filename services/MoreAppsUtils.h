#pragma once
// The device cache of one more-apps page: the downloaded descriptor and the icons, named by
// list position, in the data folder. No name here comes from a descriptor.

#include <filesystem>
#include <memory>
#include <string>

#include "services/MoreAppsVariant.h"

namespace lr {
class Sprite;
}

class Utils {
 public:
  explicit Utils(const MoreAppsVariant& variant) : variant_(variant) {}

  // Empty when no application (and so no data folder) is running.
  std::filesystem::path settingsFilePath() const;
  bool descriptorExists() const;
  std::filesystem::path iconPath(int index) const;
  bool iconExists(int index) const;
  // The cached icon as a sprite (centre pivot, 40 pixels per unit); nullptr and `*error` when
  // it is missing, too large or not an image.
  std::shared_ptr<const lr::Sprite> iconImage(int index, std::string* error = nullptr) const;

  static constexpr float kPixelsPerUnit = 40;

 private:
  const MoreAppsVariant& variant_;
};
