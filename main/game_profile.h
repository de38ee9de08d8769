#pragma once
// Setting up a profile for a test or a bug report: --set writes keys before
// the game starts, --show-profile prints them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "engine/store/store.h"

namespace flipside {

// Why the settings cannot be written (an unknown key, a value not of the
// key's kind), naming the first that fails; empty when all can.
std::string checkProfileSettings(const std::vector<ProfileSetting>& settings);
// Writes checked settings into store and flushes it; false when nothing was
// given or the flush failed (the store said why).
bool applyProfileSettings(engine::KeyValueStore& store,
                          const std::vector<ProfileSetting>& settings);
// Every profile key with the value the game would read: its default where
// the store holds none or one the game could not have written (each such
// value said in the log), null for a regain clock not started yet.
nlohmann::ordered_json profileJson(const engine::KeyValueStore& store);

}  // namespace flipside
