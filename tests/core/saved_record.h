#pragma once
// Reads the save file back into a record of its own, leaving the live record alone: tests
// check what was written, not what is in memory.

#include <memory>

#include "core/SaveData.h"
#include "core/ZKR_SaveLoad.h"

namespace test_support {

inline SaveData savedRecord() {
  std::unique_ptr<SaveData> live = std::move(SaveData::Instance);
  SaveData::Instance = std::make_unique<SaveData>();
  ZKR_SaveLoad::LoadProgress();
  SaveData stored = *SaveData::Instance;
  SaveData::Instance = std::move(live);
  return stored;
}

}  // namespace test_support
