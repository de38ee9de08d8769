#pragma once
// Reading the profile's keys as the game takes them. A value the game could
// never have written (a flag where a count belongs, a whole number where a
// flag does, a count below zero) is said once in the log and taken as the
// key's default; the next save writes that.

#include <optional>
#include <string_view>

#include "engine/store/store.h"

namespace profile_keys {

bool readFlag(const engine::KeyValueStore& store, std::string_view key, bool defaultValue);
int readInteger(const engine::KeyValueStore& store, std::string_view key, int defaultValue);
// The integer under key; nothing when it holds none or a bad one.
std::optional<int> readStoredInteger(const engine::KeyValueStore& store, std::string_view key);

}  // namespace profile_keys
