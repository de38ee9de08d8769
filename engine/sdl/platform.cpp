/*
 * Wraps SDL's base path lookup and shutdown.
 */
#include "engine/sdl/platform.h"

#include <SDL2/SDL.h>

namespace engine {

std::filesystem::path programFolder() {
  char* base = SDL_GetBasePath();
  std::filesystem::path folder = base ? base : ".";
  // folder holds its own copy; a null base is fine here.
  SDL_free(base);
  return folder;
}

void shutDownSdl() { SDL_Quit(); }

}  // namespace engine
