#pragma once
// What tells the three more-apps pages apart: their caches on the device and their log lines.
// One implementation serves all three; each handler type names its row here.

#include "platform/engine/log.h"

struct MoreAppsVariant {
  const char* name;            // for the per-world update-check flag
  const char* descriptorFile;  // in the data folder
  const char* iconPrefix;      // + list position + ".png"
  // The string setting that gives the descriptor's address where the scene leaves
  // configFileUrl empty.
  const char* addressSetting;
  // Prefix of the download, first-load, not-new, null-descriptor and parse-error lines; the
  // parse-failure and image-failure lines always say "MoreAppsPage: ".
  const char* logPrefix;
  lr::LogLevel descriptorErrorLevel;
  const char* newLabel;  // the version comparison line: newLabel + new + oldLabel + old
  const char* oldLabel;
  enum class IconLog {
    UrlThenError,        // the icon's address, then "WWW error: " at error level
    UrlThenInfoAndData,  // the address, then "Something went wrong..." at information level;
                         // on success the received data as text
    ErrorOnly,           // no address line; "WWW error: " at error level
  } iconLog;
};

inline constexpr MoreAppsVariant kMoreAppsPage{"MoreAppsHandler",
                                               "MoreAppsOlvane.json",
                                               "OldMoreAppIcon_",
                                               "MoreAppsURL",
                                               "MoreAppsPage: ",
                                               lr::LogLevel::Error,
                                               "NewN  ",
                                               "OldN ",
                                               MoreAppsVariant::IconLog::UrlThenError};

inline constexpr MoreAppsVariant kMoreAppsRectangle{"MoreAppsHandlerRectangle",
                                                    "MoreAppsOlvaneRectangle.json",
                                                    "RectangleMoreAppIcon_",
                                                    "MoreAppsRectangleURL",
                                                    "MoreAppsPageRectangle: ",
                                                    lr::LogLevel::Info,
                                                    "NewN  ",
                                                    "OldN ",
                                                    MoreAppsVariant::IconLog::UrlThenInfoAndData};

inline constexpr MoreAppsVariant kMoreAppsNativeAds{"MoreAppsHandlerNativeAds",
                                                    "Olvane_MoreAppsNativeAds.json",
                                                    "NativeAdsMoreAppIcon_",
                                                    "MoreAppsNativeAdsURL",
                                                    "MoreAppsPage: ",
                                                    lr::LogLevel::Error,
                                                    "New  ",
                                                    "Old",
                                                    MoreAppsVariant::IconLog::ErrorOnly};
