/*
 * Renders a stage into a surface in memory through SDL's software renderer, then reads single
 * pixels back from it. A canvas comes only from create(), and draw() has to run before pixel() has
 * a picture to read.
 */
#include "engine/sdl/software_canvas.h"

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"

namespace engine {

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(Size designSize, Size pixelSize) {
  if (pixelSize.width <= 0 || pixelSize.height <= 0) pixelSize = designSize;
  int w = static_cast<int>(pixelSize.width), h = static_cast<int>(pixelSize.height);
  // A side that is 0 after the cast gets no surface and ends in the failure branch below.
  SDL_Surface* surface = w > 0 && h > 0
                             ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)
                             : nullptr;
  SDL_Renderer* device = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!device) {
    log::error("sdl", "cannot make a %d x %d software canvas (%s)", w, h, SDL_GetError());
    // Freeing null does nothing in SDL, so this serves both failures.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SoftwareCanvas>(new SoftwareCanvas(surface, device, designSize));
}

SoftwareCanvas::SoftwareCanvas(SDL_Surface* surface, SDL_Renderer* device, Size designSize)
    : surface_(surface), device_(device), renderer_(device, designSize, surface) {}

SoftwareCanvas::~SoftwareCanvas() {
  // Order matters: textures go before the device that made them, and the surface last, since the
  // device draws into it.
  renderer_.dropDeviceCopies();
  SDL_DestroyRenderer(device_);
  SDL_FreeSurface(surface_);
}

void SoftwareCanvas::draw(Stage& stage) {
  renderer_.setDesignSize(stage.designSize());
  renderer_.beginFrame();
  stage.draw(renderer_);
  // SDL may queue draws; the flush puts them into the surface before anyone reads it.
  SDL_RenderFlush(device_);
}

Color4 SoftwareCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  // Pitch counts bytes: with a pitch of 40, pixel (2, 1) starts at byte 48.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  Uint32 value;
  SDL_memcpy(&value, row + x * 4, sizeof value);
  Color4 c;
  SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace engine
