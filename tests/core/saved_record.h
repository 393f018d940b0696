#pragma once
// Reads the save file back into a record of its own, leaving the live record alone: tests
// check what was written, not what is in memory.

#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"
#include "platform/engine/world.h"

namespace test_support {

inline SaveData savedRecord() {
  // A world of its own is a game of its own: its live record is not the caller's.
  lr::World reader;
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  return *SaveData::Instance;
}

}  // namespace test_support
