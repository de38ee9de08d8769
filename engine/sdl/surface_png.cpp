#include "engine/sdl/surface_png.h"

#include <png.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/base/whole_file.h"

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

}  // namespace engine
