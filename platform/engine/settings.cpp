/*
 * Holds settings as a short list of typed entries, searched linearly, and moves them to and from
 * one JSON file. The typed getters and setters go through find and set, and dump serves both save
 * and toJson. Edits raise dirty_; load and a successful save clear it.
 */
#include "platform/engine/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/json.h"
#include "platform/engine/log.h"

namespace lr {

namespace {

// Through the float's shortest decimal form, so 0.1f is written as 0.1 and reads back as 0.1f.
double toJsonNumber(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return value;
  // Plain widening would turn 0.1f into about 0.10000000149, whereas parsing the text "0.1" gives
  // the double nearest 0.1. The widened value remains only if parsing fails.
  double out = value;
  std::from_chars(buffer, end, out);
  return out;
}

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {}

const Settings::Entry* Settings::find(std::string_view key) const {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  // Points into entries_, so it must not be held across a set, a delete or a load.
  return it == entries_.end() ? nullptr : &*it;
}

void Settings::set(std::string_view key, Value value) {
  // Raised even when the new value equals the old one.
  dirty_ = true;
  for (Entry& e : entries_) {
    if (e.key == key) {
      // Replaced in place, so the key keeps its position in the saved file; the new value may be
      // of another type.
      e.value = std::move(value);
      return;
    }
  }
  entries_.push_back(Entry{std::string(key), std::move(value)});
}

void Settings::load() {
  entries_.clear();
  // Cleared up front, so a missing or rejected file also leaves an empty store with no unsaved
  // changes.
  dirty_ = false;
  // A first run has no file; one that cannot even be checked is read, fails and is reported.
  if (pathExists(file_) == false) return;

  const std::string where = file_.string();
  // Doubles as the failure flag: json is dereferenced below only while this is empty, so every way
  // of failing has to fill it in.
  std::string reason;
  std::optional<std::string> text = readFile(file_, kMaxPlayerFileBytes, &reason);
  std::optional<Json> json;
  if (text) {
    std::string error;
    json = Json::parse(*text, &error);
    if (!json)
      reason = "Settings file " + where + " is not valid JSON: " + error;
    else if (!json->isObject())
      reason = "Settings file " + where + " is not a JSON object";
  }
  if (!reason.empty()) {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    // Moved out of the way so that a later save does not overwrite the player's unreadable file.
    const IoResult moved = moveAside(file_, aside);
    Log::error(reason + "; using defaults" +
               (moved ? "; kept as " + aside.string() : "; " + moved.error));
    return;
  }

  for (const Json::Member& m : json->members()) {
    const Json& value = m.value;
    if (value.isInteger() || value.isUnsigned()) {
      // An integer outside the int range, such as 3000000000, falls through to the warning; it is
      // not turned into a float.
      if (value.isInteger() && value.asInteger() >= INT32_MIN && value.asInteger() <= INT32_MAX) {
        entries_.push_back(Entry{m.key, static_cast<int>(value.asInteger())});
        continue;
      }
    } else if (value.isNumber()) {
      const double d = value.asDouble();
      // Tested before the cast, because converting a double beyond float's range is undefined
      // behaviour. 1e39 exceeds the limit of about 3.4e38 and is ignored with a warning.
      if (std::abs(d) <= std::numeric_limits<float>::max()) {
        entries_.push_back(Entry{m.key, static_cast<float>(d)});
        continue;
      }
    } else if (value.isString()) {
      entries_.push_back(Entry{m.key, value.asString()});
      continue;
    }
    // The key is the file's: quoted and cut short like any value from outside.
    Log::warning("Settings file " + where + ": value of " + Json(m.key).brief(60) + " (" +
                 value.brief(40) + ") is not an integer, float or string in range; ignored");
  }
}

IoResult Settings::save() {
  // Only entries in memory are written, so a value that load ignored disappears from the file
  // here.
  IoResult result = writeFileAtomic(file_, dump(2) + "\n");
  if (result) {
    // A failed write leaves the flag up, so the changes still count as unsaved.
    dirty_ = false;
  } else {
    Log::error("Could not save settings: " + result.error);
  }
  return result;
}

int Settings::getInt(std::string_view key, int def) const {
  const Entry* e = find(key);
  // get_if yields null when the entry holds another type, so a wrong type takes the same path to
  // def as a missing key.
  const int* v = e != nullptr ? std::get_if<int>(&e->value) : nullptr;
  return v != nullptr ? *v : def;
}

float Settings::getFloat(std::string_view key, float def) const {
  const Entry* e = find(key);
  const float* v = e != nullptr ? std::get_if<float>(&e->value) : nullptr;
  return v != nullptr ? *v : def;
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
  const Entry* e = find(key);
  const std::string* v = e != nullptr ? std::get_if<std::string>(&e->value) : nullptr;
  return v != nullptr ? *v : std::string(def);
}

void Settings::setInt(std::string_view key, int value) { set(key, value); }

void Settings::setFloat(std::string_view key, float value) {
  // Refused before set, so an earlier value under this key stays and dirty_ is untouched.
  if (!std::isfinite(value)) {
    Log::warning("Settings: \"" + std::string(key) + "\" not set, the value is not finite");
    return;
  }
  set(key, value);
}

void Settings::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

bool Settings::has(std::string_view key) const { return find(key) != nullptr; }

void Settings::deleteKey(std::string_view key) {
  const auto removed = std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
  // Deleting an absent key changes nothing and leaves the flag as it was.
  if (removed > 0) dirty_ = true;
}

void Settings::deleteAll() {
  // Has to be tested before clear, which would make the list look empty every time.
  if (!entries_.empty()) dirty_ = true;
  entries_.clear();
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.key);
  return out;
}

std::string Settings::toJson() const { return dump(-1); }

std::string Settings::dump(int indent) const {
  Json json = Json::object();
  for (const Entry& e : entries_) {
    // Only floats need the detour through toJsonNumber; ints and strings go in as they are.
    std::visit(
        [&](const auto& v) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
            json.set(e.key, toJsonNumber(v));
          } else {
            json.set(e.key, v);
          }
        },
        e.value);
  }
  // Invalid UTF-8 in a stored string is written as U+FFFD, so the file stays writable.
  return json.dump(indent);
}

}  // namespace lr
