#pragma once
// The key-value settings store: integers, floats and strings by key in one JSON file of the
// config folder. Changes live in memory until save().

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/file_io.h"

namespace lr {

class Settings {
 public:
  explicit Settings(std::filesystem::path file);

  // Replaces the values in memory with the file's. A missing file is a first run (empty
  // store). A file that cannot be read, is not JSON or is not a JSON object is logged as an
  // error, kept as "<name>.corrupt" and the store starts empty.
  void load();
  // Writes every value (pretty JSON, keys in the order they were first set).
  IoResult save();

  // A missing key, or a key holding another type, reads as `def`.
  int getInt(std::string_view key, int def = 0) const;
  float getFloat(std::string_view key, float def = 0) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  void setInt(std::string_view key, int value);
  // Non-finite values have no JSON form and are refused with a warning.
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  bool has(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  std::vector<std::string> keys() const;
  // Every value as one compact JSON object, for the automation driver.
  std::string toJson() const;
  // Whether memory differs from what was last loaded or saved.
  bool hasUnsavedChanges() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };
  const Entry* find(std::string_view key) const;
  void set(std::string_view key, Value value);
  std::string dump(int indent) const;  // indent < 0: compact

  std::filesystem::path file_;
  std::vector<Entry> entries_;  // insertion order; the store holds a handful of keys
  bool dirty_ = false;
};

}  // namespace lr
