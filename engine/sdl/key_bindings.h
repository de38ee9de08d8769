#pragma once
// Which physical key stands for which of the game's keys: the input pump
// asks this table instead of a fixed one. Built from the player's settings
// (engine/settings/), today's keys by default.

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/settings/settings.h"

namespace engine {

class KeyBindings {
 public:
  // Today's keys.
  KeyBindings();
  // Each action's keys as the settings name them (names SDL does not know are skipped).
  explicit KeyBindings(const settings::Settings& settings);
  // The game's key a physical key stands for; Other for none.
  KeyCode keyOf(SDL_Keycode sym) const;

 private:
  std::vector<std::pair<SDL_Keycode, KeyCode>> keys_;
};

// SDL's own spelling of a key's name ("space" gives "Space"), or nothing for
// a name SDL does not know: the settings' KeyNameCheck.
std::optional<std::string> sdlKeyName(const std::string& name);

}  // namespace engine
