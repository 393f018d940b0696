/*
 * Keeps the player's progress in one JSON file and checks on loading that the content still
 * matches the digest stored with it. Loading goes from path to text to JSON to a copy of the
 * record, and a stage that fails leads to a new game. Saving and checking share one digest helper,
 * which hashes a rearranged copy of SaveData::Instance, so a record must be the live one before it
 * can be checked.
 */
#include "core/ZKR_SaveLoad.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/json.h"
#include "platform/engine/log.h"
#include "platform/scene/field_json.h"
#include "platform/sdk/sha256.h"

namespace {

// The digest is taken over ToJson's text, so the indent is part of it: with another value, files
// saved before would no longer verify.
constexpr int kIndent = 4;

// Reading the save file through its field table. Any member of the wrong type makes the file
// a modified one; members of a later release are ignored.
class SaveFileSink final : public lr::fields::LoadSink {
 public:
  void report(const std::string& field, std::string message) override {
    // Keeps only the first problem; LoadProgress takes an empty string to mean that no member was
    // refused.
    if (problem.empty()) problem = (field.empty() ? "" : field + ": ") + message;
  }
  void reference(lr::fields::RefRequest) override {}  // the record holds no references
  void unknownField(const std::string&) override {}
  bool wholeFloatsAreInts() const override { return false; }

  std::string problem;
};

std::string canonicalDigest() {
  return ZKR_SaveLoad::HashGenerator(ZKR_SaveLoad::ToJson(ZKR_SaveLoad::SaveObjectCreator()));
}

// The live record with a fresh digest onto disk; false (logged) when it did not get there.
bool writeLiveRecord() {
  if (!SaveData::Instance) {
    lr::Log::error("ZKR_SaveLoad.SaveProgress: there is no live progress record; nothing saved");
    return false;
  }
  const std::string path = ZKR_SaveLoad::GetSavePath();
  if (path.empty()) return false;
  // The digest has to be in the record before ToJson runs, or the file would carry the previous
  // one.
  SaveData::Instance->hashOfSaveData = canonicalDigest();
  if (lr::IoResult written = lr::writeFileAtomic(path, ZKR_SaveLoad::ToJson(*SaveData::Instance));
      !written) {
    lr::Log::error("Progress not saved: " + written.error +
                   "; it stays in memory and the next save tries again");
    return false;
  }
  return true;
}

// Success is reported only once the new game is on disk.
void startNewGame(const std::string& path) {
  // The new game is whatever the live record holds; nothing here resets it, so LoadProgress calls
  // this before changing the record.
  if (writeLiveRecord()) {
    lr::Log::info("New Game Creation Successful --> " + path);
  } else {
    lr::Log::warning("New game started in memory only; it is not saved --> " + path);
  }
}

// Keeps an unusable file for inspection instead of overwriting it, then starts a new game.
void setAsideAndStartNewGame(const std::string& path, const std::string& reason) {
  const std::string aside = path + ZKR_SaveLoad::kCorruptSuffix;
  lr::Log::error("Save file " + path + " " + reason + "; keeping it as " + aside +
                 " and starting a new game");
  if (lr::IoResult moved = lr::moveAside(path, aside); !moved) {
    lr::Log::error("Could not keep the bad save file: " + moved.error);
  }
  startNewGame(path);
}

}  // namespace

std::string ZKR_SaveLoad::ToJson(const SaveData& data) {
  return lr::fields::dumpRecord(SaveData::describeRecord(), &data).dump(kIndent);
}

std::string ZKR_SaveLoad::HashGenerator(const std::string& saveContent) {
  return lr::sha256Hex(saveContent);
}

// With Coins 50 and ModeNo 2, the hashed copy has Coins 2 and ModeNo 50, while the file keeps 50
// and 2. Without a live record, a default one is copied.
SaveData ZKR_SaveLoad::SaveObjectCreator() {
  static const SaveData empty;
  const SaveData& d = SaveData::Instance ? *SaveData::Instance : empty;
  // The exchange of ModeNo and Coins is part of the digest's definition: files written by
  // earlier releases only verify with it.
  return SaveData(d.RemoveAds, d.Mode2Lock, d.Mode3Lock, d.Mode4Lock, d.Mode5Lock, d.Mode6Lock,
                  d.Level, d.Mode2Level, d.Mode3Level, d.Mode4Level, d.Mode5Level, d.Mode6Level,
                  d.ModeNo, d.Coins, d.players);
}

std::string ZKR_SaveLoad::GetSavePath() {
  lr::Application* app = lr::Application::current();
  if (app == nullptr) {
    lr::Log::error("ZKR_SaveLoad: no application is running, so there is no data folder");
    return {};
  }
  return (app->persistentDataPath() / kFileName).string();
}

void ZKR_SaveLoad::SaveProgress() { writeLiveRecord(); }

void ZKR_SaveLoad::LoadProgress() {
  if (!SaveData::Instance) {
    lr::Log::error("ZKR_SaveLoad.LoadProgress: there is no live progress record; using a new one");
    SaveData::Instance = std::make_unique<SaveData>();
  }
  const std::string path = GetSavePath();
  if (path.empty()) return;

  std::string checkError;
  const std::optional<bool> exists = lr::pathExists(path, &checkError);
  // No value means the check itself failed, which counts as a bad file; only a definite false
  // means there is nothing to set aside.
  if (!exists) return setAsideAndStartNewGame(path, "cannot be checked (" + checkError + ")");
  if (!*exists) return startNewGame(path);

  std::string readError;
  const std::optional<std::string> text = lr::readFile(path, lr::kMaxPlayerFileBytes, &readError);
  if (!text) return setAsideAndStartNewGame(path, "cannot be read (" + readError + ")");
  if (text->empty()) return setAsideAndStartNewGame(path, "is empty");
  std::string parseError;
  const std::optional<lr::Json> json = lr::Json::parse(*text, &parseError);
  if (!json) return setAsideAndStartNewGame(path, "is not JSON (" + parseError + ")");
  if (!json->isObject()) return setAsideAndStartNewGame(path, "is not a JSON object");

  // Reading into a copy keeps the live record unchanged until the sink has ended without a
  // problem.
  SaveData loaded = *SaveData::Instance;
  SaveFileSink sink;
  lr::fields::loadRecord(SaveData::describeRecord(), &loaded, *json, sink);
  bool verified = sink.problem.empty();
  if (verified) {
    *SaveData::Instance = std::move(loaded);
    // canonicalDigest hashes the live record, so the loaded values must be moved there before the
    // comparison.
    verified = canonicalDigest() == SaveData::Instance->hashOfSaveData;
  } else {
    lr::Log::info("Save file " + path + ": " + sink.problem);
  }
  if (!verified) {
    // After a digest mismatch the live record already holds the refused values, so it is replaced
    // before SaveProgress writes it.
    SaveData::Instance = std::make_unique<SaveData>();
    DeleteProgress();
    SaveProgress();
    lr::Log::warning("Save file modification detected, Resetting your progress !");
  }
  lr::Log::info("Game Load Successful --> " + path);
}

void ZKR_SaveLoad::DeleteProgress() {
  const std::string path = GetSavePath();
  if (path.empty()) return;
  // A failure is only logged, so LoadProgress still goes on to save the reset record.
  if (lr::IoResult removed = lr::removeFile(path); !removed) {
    lr::Log::error("Could not delete the save file: " + removed.error);
  }
}
