#pragma once
// The version check: downloads a small JSON file naming the published version per platform and
// logs whether ads would be shown (the same version as the running app: no ads). Nothing in
// the game acts on the verdict.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/type_info.h"

struct MPlatformEntry {
  LR_RECORD(MPlatformEntry)
  std::string platformname;
  double version = 0;

  static void describe(lr::RecordBuilder<MPlatformEntry>& r) {
    r.field("platformname", &MPlatformEntry::platformname);
    r.field("version", &MPlatformEntry::version);
  }
};

// The version file: entry 0 for Android, entry 1 for every other platform.
struct RootObject {
  LR_RECORD(RootObject)
  std::vector<MPlatformEntry> MPlatform;

  static void describe(lr::RecordBuilder<RootObject>& r) {
    r.field("MPlatform", &RootObject::MPlatform);
  }

  // The file's record; nullopt (and `*error`) when the text is not one.
  static std::optional<RootObject> parse(std::string_view text, std::string* error = nullptr);
};

class MDownload : public lr::Component {
  LR_COMPONENT(MDownload)

  std::string url;
  std::optional<RootObject> rootObject;  // the last file that parsed

  void start() override;

  static void describe(lr::TypeBuilder<MDownload>& t) {
    t.field("url", &MDownload::url);
    t.method("DownloadFile", &MDownload::DownloadFile);
  }

 private:
  lr::Routine DownloadFile();
};
