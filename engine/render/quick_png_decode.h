#pragma once
// The asset build's own PNG form read without libpng: 8-bit RGBA, not
// interlaced, every row unfiltered (tools/quickpng). Its image data is one
// zlib stream, so it inflates in one call of a whole-buffer inflater, more
// than twice as fast as libpng's row by row through zlib, and its rows only
// lose their filter bytes.

#include <optional>
#include <string_view>

#include "engine/render/texture_decode.h"

namespace engine {

// The picture when the bytes are a sound file of that form whose sides are
// at most maxSide; nothing for any other file, damaged ones included, which
// libpng then reads or refuses with its reason. The header's and the image
// data's CRCs are checked, as libpng checks them; the zlib stream's own
// checksum is not, as libpng is told not to.
std::optional<DecodedPicture> decodeQuickPng(std::string_view bytes, int maxSide);

}  // namespace engine
