#pragma once
// PNG files decoded into the pixels a texture keeps: 8-bit RGBA, rows top to
// bottom. Any PNG form reads (palette, grey, 16-bit, interlaced, with or
// without alpha); the asset build stores its pictures in the form that reads
// fastest (RGBA, no row filters, light deflate; tools/quickpng).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/pixel_bytes.h"

namespace engine {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  PixelBytes rgba;  // written whole by the decoder
};

// The picture in bytes, or nothing with the reason in error (one phrase, for a
// log line that names the file). A side longer than maxSide is refused.
std::optional<DecodedPicture> decodePng(std::string_view bytes, int maxSide, std::string& error);

}  // namespace engine
