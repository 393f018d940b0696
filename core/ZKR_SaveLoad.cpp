#include "core/ZKR_SaveLoad.h"

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/sdk/json.h"
#include "platform/sdk/sha256.h"

namespace {

constexpr int kIndent = 4;

lr::Json toJsonValue(const SaveData& d) {
  lr::Json players = lr::Json::array();
  for (const PlayerSaveableAttributes& p : d.players) {
    lr::Json entry = lr::Json::object();
    entry.set("Name", p.Name);
    entry.set("Locked", p.Locked);
    players.push(std::move(entry));
  }
  lr::Json o = lr::Json::object();
  o.set("RemoveAds", d.RemoveAds);
  o.set("Mode2Lock", d.Mode2Lock);
  o.set("Mode3Lock", d.Mode3Lock);
  o.set("Mode4Lock", d.Mode4Lock);
  o.set("Mode5Lock", d.Mode5Lock);
  o.set("Mode6Lock", d.Mode6Lock);
  o.set("Level", d.Level);
  o.set("Mode2Level", d.Mode2Level);
  o.set("Mode3Level", d.Mode3Level);
  o.set("Mode4Level", d.Mode4Level);
  o.set("Mode5Level", d.Mode5Level);
  o.set("Mode6Level", d.Mode6Level);
  o.set("Coins", d.Coins);
  o.set("ModeNo", d.ModeNo);
  o.set("players", std::move(players));
  o.set("hashOfSaveData", d.hashOfSaveData);
  return o;
}

// Reads the members present in `object` into `out`; absent ones keep their value. False, with
// `problem`, at the first member of the wrong type.
class RecordReader {
 public:
  RecordReader(const lr::Json& object, std::string& problem) : object_(object), problem_(problem) {}

  bool ok() const { return ok_; }

  void read(const char* key, bool& field) { read(object_, key, field); }
  void read(const char* key, int& field) {
    const lr::Json* v = object_.find(key);
    if (!v || !ok_) return;
    if (!v->isInteger() || v->asInteger() < INT_MIN || v->asInteger() > INT_MAX) {
      fail(key, "an integer");
      return;
    }
    field = static_cast<int>(v->asInteger());
  }
  void read(const char* key, std::string& field) { read(object_, key, field); }
  void read(const char* key, std::vector<PlayerSaveableAttributes>& field) {
    const lr::Json* v = object_.find(key);
    if (!v || !ok_) return;
    if (!v->isArray()) {
      fail(key, "an array");
      return;
    }
    std::vector<PlayerSaveableAttributes> players;
    for (const lr::Json& item : v->items()) {
      if (!item.isObject()) {
        fail(key, "an array of objects");
        return;
      }
      PlayerSaveableAttributes p;
      read(item, "Name", p.Name);
      read(item, "Locked", p.Locked);
      if (!ok_) return;
      players.push_back(std::move(p));
    }
    field = std::move(players);
  }

 private:
  void read(const lr::Json& from, const char* key, bool& field) {
    const lr::Json* v = from.find(key);
    if (!v || !ok_) return;
    if (!v->isBool()) return fail(key, "true or false");
    field = v->asBool();
  }
  void read(const lr::Json& from, const char* key, std::string& field) {
    const lr::Json* v = from.find(key);
    if (!v || !ok_) return;
    if (!v->isString()) return fail(key, "a string");
    field = v->asString();
  }
  void fail(const char* key, const char* expected) {
    ok_ = false;
    problem_ = std::string("member \"") + key + "\" is not " + expected;
  }

  const lr::Json& object_;
  std::string& problem_;
  bool ok_ = true;
};

bool readRecord(const lr::Json& object, SaveData& d, std::string& problem) {
  RecordReader r(object, problem);
  r.read("RemoveAds", d.RemoveAds);
  r.read("Mode2Lock", d.Mode2Lock);
  r.read("Mode3Lock", d.Mode3Lock);
  r.read("Mode4Lock", d.Mode4Lock);
  r.read("Mode5Lock", d.Mode5Lock);
  r.read("Mode6Lock", d.Mode6Lock);
  r.read("Level", d.Level);
  r.read("Mode2Level", d.Mode2Level);
  r.read("Mode3Level", d.Mode3Level);
  r.read("Mode4Level", d.Mode4Level);
  r.read("Mode5Level", d.Mode5Level);
  r.read("Mode6Level", d.Mode6Level);
  r.read("Coins", d.Coins);
  r.read("ModeNo", d.ModeNo);
  r.read("players", d.players);
  r.read("hashOfSaveData", d.hashOfSaveData);
  return r.ok();
}

std::string canonicalDigest() {
  return ZKR_SaveLoad::HashGenerator(ZKR_SaveLoad::ToJson(ZKR_SaveLoad::SaveObjectCreator()));
}

void startNewGame(const std::string& path) {
  lr::Log::info("New Game Creation Successful --> " + path);
  ZKR_SaveLoad::SaveProgress();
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

std::string ZKR_SaveLoad::ToJson(const SaveData& data) { return toJsonValue(data).dump(kIndent); }

std::string ZKR_SaveLoad::HashGenerator(const std::string& saveContent) {
  return lr::sha256Hex(saveContent);
}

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

void ZKR_SaveLoad::SaveProgress() {
  if (!SaveData::Instance) {
    lr::Log::error("ZKR_SaveLoad.SaveProgress: there is no live progress record; nothing saved");
    return;
  }
  const std::string path = GetSavePath();
  if (path.empty()) return;
  SaveData::Instance->hashOfSaveData = canonicalDigest();
  if (lr::IoResult written = lr::writeFileAtomic(path, ToJson(*SaveData::Instance)); !written) {
    lr::Log::error("Progress not saved: " + written.error +
                   "; it stays in memory and the next save tries again");
  }
}

void ZKR_SaveLoad::LoadProgress() {
  if (!SaveData::Instance) {
    lr::Log::error("ZKR_SaveLoad.LoadProgress: there is no live progress record; using a new one");
    SaveData::Instance = std::make_unique<SaveData>();
  }
  const std::string path = GetSavePath();
  if (path.empty()) return;

  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (ec) return setAsideAndStartNewGame(path, "cannot be checked (" + ec.message() + ")");
  if (!exists) return startNewGame(path);

  std::string readError;
  const std::optional<std::string> text = lr::readFile(path, &readError);
  if (!text) return setAsideAndStartNewGame(path, "cannot be read (" + readError + ")");
  if (text->empty()) return setAsideAndStartNewGame(path, "is empty");
  std::string parseError;
  const std::optional<lr::Json> json = lr::Json::parse(*text, &parseError);
  if (!json) return setAsideAndStartNewGame(path, "is not JSON (" + parseError + ")");
  if (!json->isObject()) return setAsideAndStartNewGame(path, "is not a JSON object");

  SaveData loaded = *SaveData::Instance;
  std::string problem;
  bool verified = readRecord(*json, loaded, problem);
  if (verified) {
    *SaveData::Instance = std::move(loaded);
    verified = canonicalDigest() == SaveData::Instance->hashOfSaveData;
  } else {
    lr::Log::info("Save file " + path + ": " + problem);
  }
  if (!verified) {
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
  if (lr::IoResult removed = lr::removeFile(path); !removed) {
    lr::Log::error("Could not delete the save file: " + removed.error);
  }
}
