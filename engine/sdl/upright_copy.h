#pragma once

#include <SDL2/SDL.h>

namespace engine {

// An upright quad drawn as a copy: the texels it shows, the whole pixels it
// covers (origin top-left), its mirroring and its tint.
struct UprightCopy {
  SDL_Rect source;
  SDL_FRect target;
  SDL_RendererFlip flip;
  SDL_Color color;
};

}  // namespace engine
