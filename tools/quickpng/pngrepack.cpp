// Stores a drawn picture in the form the game decodes fastest (quick_png.h).
//
//   pngrepack IN.png OUT.png
//
// IN may be any PNG; OUT is 8-bit RGBA with the same pixels.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "quick_png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pngrepack IN.png OUT.png\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> pixels;
  if (png_image_begin_read_from_file(&image, argv[1])) {
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  }
  if (pixels.empty()) {
    std::fprintf(stderr, "pngrepack: %s: %s\n", argv[1], image.message);
    png_image_free(&image);
    return 1;
  }
  std::string error;
  if (!quickpng::write(argv[2], static_cast<int>(image.width), static_cast<int>(image.height),
                       pixels.data(), PNG_IMAGE_ROW_STRIDE(image), error)) {
    std::fprintf(stderr, "pngrepack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
