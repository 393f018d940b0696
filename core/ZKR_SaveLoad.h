#pragma once
// The save file "SavedGame.json" in the persistent data folder: created, loaded, verified
// against its SHA-256 digest, rewritten and deleted. Everything works on SaveData::Instance.
//
// Bad files: one that cannot be read, is empty, is not JSON or is not a JSON object is logged
// as an error, kept as "SavedGame.json.corrupt" and the game starts as for a missing file. A
// member of the wrong type counts as a modified file (reset with the tampering warning). A save
// that cannot be written is logged; the live record stays and the next save tries again.

#include <string>

#include "core/SaveData.h"

class ZKR_SaveLoad {
 public:
  static constexpr const char* kFileName = "SavedGame.json";
  static constexpr const char* kCorruptSuffix = ".corrupt";

  // Stores the live record, with a freshly computed digest, in the save file.
  static void SaveProgress();
  // Fills the live record from the save file; creates a new game when there is none and
  // resets to a new game when the digest does not match. The caller puts a fresh default
  // record into SaveData::Instance first.
  static void LoadProgress();
  // Deletes the save file if there is one; the live record is not touched.
  static void DeleteProgress();
  // SHA-256 of the UTF-8 bytes, 64 lower-case hex characters.
  static std::string HashGenerator(const std::string& saveContent);
  // The copy of the live record that is hashed: Coins and ModeNo exchanged, digest empty.
  static SaveData SaveObjectCreator();
  // The save file's full path; "" (with an error line) when no application is running.
  static std::string GetSavePath();

  // The record as the save file holds it: pretty-printed, members in declaration order.
  static std::string ToJson(const SaveData& data);
};
