/*
 * Reads flags and integers from the store, checking the type held as well as the key's presence.
 * An absent key quietly gives the default or nothing; a value of the wrong type, or a negative
 * integer, does the same after a warning. Both integer readers share one check and differ only in
 * what they make of an empty result.
 */
#include "profile/profile_read.h"

#include <string>

#include "engine/base/log.h"
#include "profile/profile_keys.h"

namespace profile_keys {
namespace {

constexpr const char* kTag = "profile";

std::string shown(const engine::store::Value& value) {
  if (const bool* flag = std::get_if<bool>(&value)) {
    return std::string("a flag (") + (*flag ? "true" : "false") + ")";
  }
  // std::get throws on any type but int, so a further type in Value needs its own branch above.
  return std::to_string(std::get<int>(value));
}

void sayBad(std::string_view key, const engine::store::Value& value, const char* wanted,
            const std::string& taken) {
  // A string_view need not end in a null, hence the explicit length.
  engine::log::warning(kTag, "%.*s holds %s, not %s; taken as %s", static_cast<int>(key.size()),
                       key.data(), shown(value).c_str(), wanted, taken.c_str());
}

// The integer under key when it holds a good one; a bad one is said, with
// what is taken in its place.
std::optional<int> goodInteger(const engine::KeyValueStore& store, std::string_view key,
                               const std::string& taken) {
  std::optional<engine::store::Value> value = store.get(key);
  if (!value) return std::nullopt;
  const int* number = std::get_if<int>(&*value);
  if (number && *number >= kLeastInteger) return *number;
  // A stored -3 leaves number set and fails as a count; a stored true leaves it null.
  sayBad(key, *value, number ? "a count (0 or more)" : "a whole number", taken);
  return std::nullopt;
}

}  // namespace

bool readFlag(const engine::KeyValueStore& store, std::string_view key, bool defaultValue) {
  std::optional<engine::store::Value> value = store.get(key);
  if (!value) return defaultValue;
  if (const bool* flag = std::get_if<bool>(&*value)) return *flag;
  sayBad(key, *value, "a flag", defaultValue ? "true" : "false");
  return defaultValue;
}

std::optional<int> readStoredInteger(const engine::KeyValueStore& store, std::string_view key) {
  return goodInteger(store, key, "not there");
}

int readInteger(const engine::KeyValueStore& store, std::string_view key, int defaultValue) {
  // A stored 0 is good and comes back as 0, whatever the default.
  return goodInteger(store, key, std::to_string(defaultValue)).value_or(defaultValue);
}

}  // namespace profile_keys
