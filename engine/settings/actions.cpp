/*
 * A single table holds, for each action, its name in the settings file, the key code the game
 * hears and its default key names; the public lookups all read it through info().
 */
#include "engine/settings/settings.h"

namespace engine::settings {
namespace {

struct ActionInfo {
  const char* name;
  KeyCode key;
  std::vector<std::string> defaults;  // SDL's spelling
};

const ActionInfo& info(Action action) {
  // Rows follow the order of enum Action, whose value is the index: Skill is 2 and reads the third
  // row.
  static const ActionInfo kInfo[kActionCount] = {
      {"jump", KeyCode::Space, {"Space", "Up"}},
      {"down", KeyCode::Down, {"Down"}},
      {"skill", KeyCode::S, {"S"}},
      {"pause", KeyCode::P, {"P"}},
      {"enter", KeyCode::Enter, {"Return", "Keypad Enter"}},
      {"revive", KeyCode::R, {"R"}},
      {"back", KeyCode::Back, {"Escape"}},
  };
  return kInfo[static_cast<size_t>(action)];
}

}  // namespace

const char* actionName(Action action) { return info(action).name; }
KeyCode actionKey(Action action) { return info(action).key; }
const std::vector<std::string>& defaultKeys(Action action) { return info(action).defaults; }

}  // namespace engine::settings
