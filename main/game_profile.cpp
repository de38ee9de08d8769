/*
 * Checks --set values, writes them into a store and gives the whole profile back as JSON, going by
 * the kind each profile key has. Checking and writing share parseValue, so a value that passes the
 * check is written with the type its key needs. The check has to come first, because the writing
 * passes over a bad setting without a word.
 */
#include "game_profile.h"

#include <charconv>
#include <optional>
#include <variant>

#include "profile/profile_keys.h"
#include "profile/profile_read.h"

namespace flipside {
namespace {

using Value = std::variant<bool, int>;

std::optional<Value> parseValue(profile_keys::Kind kind, const std::string& text) {
  if (kind == profile_keys::Kind::Flag) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  auto [rest, status] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use: "12x" leaves rest on the x, short of
  // end, and is refused, while 2147483648 overflows int and comes back as an error status.
  if (text.empty() || status != std::errc() || rest != end) return std::nullopt;
  if (value < profile_keys::kLeastInteger) return std::nullopt;
  return value;
}

std::string knownKeys() {
  std::string names;
  for (const profile_keys::Key& key : profile_keys::kAll) {
    if (!names.empty()) names += ", ";
    names += key.name;
  }
  return names;
}

}  // namespace

std::string checkProfileSettings(const std::vector<ProfileSetting>& settings) {
  for (const ProfileSetting& s : settings) {
    const profile_keys::Key* key = profile_keys::find(s.key);
    if (!key) return "--set: no profile key '" + s.key + "' (the keys: " + knownKeys() + ")";
    if (!parseValue(key->kind, s.value)) {
      return "--set: " + s.key + " takes " +
             (key->kind == profile_keys::Kind::Flag ? "true or false"
                                                    : "a whole number from 0 to 2147483647") +
             ", not '" + s.value + "'";
    }
  }
  return {};
}

bool applyProfileSettings(engine::KeyValueStore& store,
                          const std::vector<ProfileSetting>& settings) {
  // Nothing to write also gives false, so a caller for whom that is fine tests for an empty list
  // first, as openProfile does.
  if (settings.empty()) return false;
  for (const ProfileSetting& s : settings) {
    const profile_keys::Key* key = profile_keys::find(s.key);
    std::optional<Value> value = key ? parseValue(key->kind, s.value) : std::nullopt;
    if (!value) continue;
    if (const bool* flag = std::get_if<bool>(&*value)) {
      store.setBool(s.key, *flag);
    } else {
      store.setInt(s.key, std::get<int>(*value));
    }
  }
  return store.flush();
}

nlohmann::ordered_json profileJson(const engine::KeyValueStore& store) {
  nlohmann::ordered_json json;
  for (const profile_keys::Key& key : profile_keys::kAll) {
    const std::string name(key.name);
    if (key.kind == profile_keys::Kind::Flag) {
      // Both flags start set: sound on, the tutorial due.
      json[name] = profile_keys::readFlag(store, name, true);
    } else if (key.name == profile_keys::kTiliTime) {
      // An absent time has to stay apart from 0, so this key is read as an optional and becomes
      // null, not a default.
      std::optional<int> minute = profile_keys::readStoredInteger(store, name);
      json[name] = minute ? nlohmann::ordered_json(*minute) : nlohmann::ordered_json(nullptr);
    } else {
      json[name] = profile_keys::readInteger(store, name, 0);
    }
  }
  return json;
}

}  // namespace flipside
