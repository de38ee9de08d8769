#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/surface_png.h"

namespace engine {

class Stage;

// Draws stage pictures with SDL's software renderer into an RGBA32 surface,
// the design area stretched over it. Needs no display; the same frame always
// gives the same pixels.
class SoftwareCanvas {
 public:
  // A surface of pixelSize (the design size when empty). Null, with one log
  // line, when SDL cannot make the surface or renderer.
  static std::unique_ptr<SoftwareCanvas> create(Size designSize, Size pixelSize = {});
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  // Draws the stage's current picture (the stage is not stepped).
  void draw(Stage& stage);
  // The picture, owned by the canvas.
  SDL_Surface* surface() const { return surface_; }
  // The pixel at (x, y), origin top-left; transparent black outside.
  Color4 pixel(int x, int y) const;
  bool savePng(const std::string& file) const { return engine::savePng(surface_, file); }

 private:
  SoftwareCanvas(SDL_Surface* surface, SDL_Renderer* device, Size designSize);
  SDL_Surface* surface_;
  SDL_Renderer* device_;
  SdlRenderer renderer_;
};

}  // namespace engine
