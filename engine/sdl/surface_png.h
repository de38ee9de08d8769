#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace engine {

// Writes an RGBA32 surface as a PNG file; false with one log line.
bool savePng(SDL_Surface* surface, const std::string& file);

}  // namespace engine
