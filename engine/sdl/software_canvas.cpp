#include <png.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/base/whole_file.h"
#include "engine/render/texture.h"
#include "engine/sdl/sdl.h"
#include "engine/stage/stage.h"

namespace engine {

bool savePng(SDL_Surface* surface, const std::string& file) {
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    log::error("sdl", "%s: no memory for the picture (%s)", file.c_str(), SDL_GetError());
    return false;
  }
  // libpng's simplified writer reports through the image, never on the terminal.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba->w);
  image.height = static_cast<png_uint_32>(rgba->h);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  bool encoded =
      png_image_write_get_memory_size(image, size, 0, rgba->pixels, rgba->pitch, nullptr) != 0;
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba->pixels, rgba->pitch,
                                        nullptr) != 0;
  }
  SDL_FreeSurface(rgba);
  if (!encoded) {
    log::error("sdl", "%s: cannot encode the picture (%s)", file.c_str(), image.message);
    return false;
  }
  // Written whole or reported, and never half: a full disk must not pass
  // for a picture, nor cut short the one that was there.
  std::string why;
  if (!writeWholeFile(file, {reinterpret_cast<const char*>(bytes.data()), size}, &why)) {
    log::error("sdl", "%s: cannot write the picture (%s)", file.c_str(), why.c_str());
    return false;
  }
  return true;
}

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(Size designSize) {
  int w = static_cast<int>(designSize.width), h = static_cast<int>(designSize.height);
  SDL_Surface* surface = w > 0 && h > 0
                             ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)
                             : nullptr;
  SDL_Renderer* device = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!device) {
    log::error("sdl", "cannot make a %d x %d software canvas (%s)", w, h, SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SoftwareCanvas>(new SoftwareCanvas(surface, device, designSize));
}

SoftwareCanvas::SoftwareCanvas(SDL_Surface* surface, SDL_Renderer* device, Size designSize)
    : surface_(surface), device_(device), renderer_(device, designSize) {}

SoftwareCanvas::~SoftwareCanvas() {
  renderer_.dropDeviceCopies();
  SDL_DestroyRenderer(device_);
  SDL_FreeSurface(surface_);
}

void SoftwareCanvas::draw(Stage& stage) {
  renderer_.setDesignSize(stage.designSize());
  renderer_.beginFrame();
  stage.draw(renderer_);
  SDL_RenderFlush(device_);
}

Color4 SoftwareCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  Uint32 value;
  SDL_memcpy(&value, row + x * 4, sizeof value);
  Color4 c;
  SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace engine
