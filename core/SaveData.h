#pragma once
// The player's progress record and its per-vehicle entry. One live record, SaveData::Instance,
// is read and changed by every screen; ZKR_SaveLoad mirrors it in the save file.

#include <memory>
#include <string>
#include <vector>

struct PlayerSaveableAttributes {
  std::string Name;
  bool Locked = false;

  PlayerSaveableAttributes() = default;
  PlayerSaveableAttributes(std::string name, bool locked) : Name(std::move(name)), Locked(locked) {}
  friend bool operator==(const PlayerSaveableAttributes&,
                         const PlayerSaveableAttributes&) = default;
};

class SaveData {
 public:
  // The live record; replaced as a whole when progress is created, loaded or reset, and empty
  // only between a reset's steps.
  static std::unique_ptr<SaveData> Instance;

  // Declaration order is the member order of the save file.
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

  friend bool operator==(const SaveData&, const SaveData&) = default;
};
