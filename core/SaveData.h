#pragma once
// The player's progress record and its per-vehicle entry. One live record, SaveData::Instance,
// is read and changed by every screen; ZKR_SaveLoad mirrors it in the save file.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/type_info.h"
#include "platform/engine/world_instance.h"

struct PlayerSaveableAttributes {
  LR_RECORD(PlayerSaveableAttributes)
  std::string Name;
  bool Locked = false;

  static void describe(lr::RecordBuilder<PlayerSaveableAttributes>& r) {
    r.field("Name", &PlayerSaveableAttributes::Name);
    r.field("Locked", &PlayerSaveableAttributes::Locked);
  }

  PlayerSaveableAttributes() = default;
  PlayerSaveableAttributes(std::string name, bool locked) : Name(std::move(name)), Locked(locked) {}
  friend bool operator==(const PlayerSaveableAttributes&,
                         const PlayerSaveableAttributes&) = default;
};

class SaveData {
 public:
  LR_RECORD(SaveData)
  // The live record of the current world; replaced as a whole when progress is created, loaded
  // or reset, and empty until the first screen creates it and between a reset's steps.
  static lr::WorldOwned<SaveData> Instance;

  bool RemoveAds = false;
  bool Mode2Lock = false;  // true: mode 2 is unlocked
  bool Mode3Lock = false;
  bool Mode4Lock = false;
  bool Mode5Lock = false;
  bool Mode6Lock = false;
  int Level = 1;  // highest playable level of mode 1
  int Mode2Level = 1;
  int Mode3Level = 1;
  int Mode4Level = 1;
  int Mode5Level = 1;
  int Mode6Level = 1;
  int Coins = 0;
  int ModeNo = 0;  // selected mode, 0..5
  std::vector<PlayerSaveableAttributes> players;
  std::string hashOfSaveData;

  // A new game.
  SaveData() = default;
  // Copies every value; the digest stays empty.
  SaveData(bool ads, bool mode2lock, bool mode3lock, bool mode4lock, bool mode5lock, bool mode6lock,
           int levels, int mode2levels, int mode3levels, int mode4levels, int mode5levels,
           int mode6levels, int coins, int modeno, std::vector<PlayerSaveableAttributes> players);

  // The save file's members: their order is the file's, and the digest is over that text.
  static void describe(lr::RecordBuilder<SaveData>& r) {
    r.field("RemoveAds", &SaveData::RemoveAds);
    r.field("Mode2Lock", &SaveData::Mode2Lock);
    r.field("Mode3Lock", &SaveData::Mode3Lock);
    r.field("Mode4Lock", &SaveData::Mode4Lock);
    r.field("Mode5Lock", &SaveData::Mode5Lock);
    r.field("Mode6Lock", &SaveData::Mode6Lock);
    r.field("Level", &SaveData::Level);
    r.field("Mode2Level", &SaveData::Mode2Level);
    r.field("Mode3Level", &SaveData::Mode3Level);
    r.field("Mode4Level", &SaveData::Mode4Level);
    r.field("Mode5Level", &SaveData::Mode5Level);
    r.field("Mode6Level", &SaveData::Mode6Level);
    r.field("Coins", &SaveData::Coins);
    r.field("ModeNo", &SaveData::ModeNo);
    r.field("players", &SaveData::players);
    r.field("hashOfSaveData", &SaveData::hashOfSaveData);
  }

  friend bool operator==(const SaveData&, const SaveData&) = default;
};
