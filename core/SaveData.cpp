/*
 * Defines the per-world slot of the live record and the constructor that fills a record from
 * separate values.
 */
#include "core/SaveData.h"

lr::WorldOwned<SaveData> SaveData::Instance;

// Six bools and then eight ints stand side by side, so swapped arguments still compile; keep calls
// in this order. The vehicle list is taken by value and moved in.
SaveData::SaveData(bool ads, bool mode2lock, bool mode3lock, bool mode4lock, bool mode5lock,
                   bool mode6lock, int levels, int mode2levels, int mode3levels, int mode4levels,
                   int mode5levels, int mode6levels, int coins, int modeno,
                   std::vector<PlayerSaveableAttributes> players)
    : RemoveAds(ads),
      Mode2Lock(mode2lock),
      Mode3Lock(mode3lock),
      Mode4Lock(mode4lock),
      Mode5Lock(mode5lock),
      Mode6Lock(mode6lock),
      Level(levels),
      Mode2Level(mode2levels),
      Mode3Level(mode3levels),
      Mode4Level(mode4levels),
      Mode5Level(mode5levels),
      Mode6Level(mode6levels),
      Coins(coins),
      ModeNo(modeno),
      players(std::move(players)) {}
