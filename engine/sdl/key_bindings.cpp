#include "engine/sdl/key_bindings.h"

namespace engine {
namespace {

// The up arrow is the jump's second key with a name of its own ("up" in a
// script and a recording); every other key is heard as its action's key.
KeyCode heardAs(settings::Action action, SDL_Keycode sym) {
  if (action == settings::Action::Jump && sym == SDLK_UP) return KeyCode::Up;
  return settings::actionKey(action);
}

}  // namespace

KeyBindings::KeyBindings() : KeyBindings(settings::Settings{}) {}

KeyBindings::KeyBindings(const settings::Settings& settings) {
  for (settings::Action action : settings::kActions) {
    for (const std::string& name : settings.keysOf(action)) {
      SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
      if (sym != SDLK_UNKNOWN) keys_.emplace_back(sym, heardAs(action, sym));
    }
  }
}

KeyCode KeyBindings::keyOf(SDL_Keycode sym) const {
  for (auto [bound, key] : keys_) {
    if (bound == sym) return key;
  }
  return KeyCode::Other;
}

std::optional<std::string> sdlKeyName(const std::string& name) {
  SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
  if (sym == SDLK_UNKNOWN) return std::nullopt;
  const char* shown = SDL_GetKeyName(sym);
  if (!shown || !*shown) return std::nullopt;
  return std::string(shown);
}

}  // namespace engine
