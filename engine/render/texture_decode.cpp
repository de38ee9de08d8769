#include "engine/render/texture_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/render/quick_png_decode.h"

namespace engine {
namespace {

constexpr size_t kMostInflatedPerByte = 1032;

struct Source {
  std::string_view bytes;
  size_t offset = 0;
  char message[200] = "";
};

// libpng's own messages go to the caller's log line, never to the terminal.
void onError(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "not a readable PNG (%s)", message);
  png_longjmp(png, 1);
}

// Warnings are about chunks the game does not use (a colour profile, a bad
// text chunk): the picture itself is sound.
void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->bytes.size() - source->offset) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->offset, length);
  source->offset += length;
}

// Asks libpng for 8-bit RGBA whatever the file holds.
void requestRgba(png_structp png, png_infop info) {
  int colorType = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_tRNS_to_alpha(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency) {
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// libpng reports an error by a long jump back to the setjmp here. Only the
// out-parameters, owned by the caller, hold resources, so the jump skips no
// destructor.
bool decodeInto(png_structp png, png_infop info, Source& source, int maxSide,
                DecodedPicture& picture, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, readBytes);
  // Each chunk's CRC already guards the compressed bytes; zlib's own checksum
  // over the inflated rows would cost a fifth of the decode.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  auto side = static_cast<png_uint_32>(maxSide);
  if (width == 0 || height == 0 || width > side || height > side) {
    std::snprintf(source.message, sizeof source.message, "%u x %u pixels is out of range", width,
                  height);
    return false;
  }
  // Deflate packs at most 1032 bytes into one, so a small damaged file that
  // claims a huge picture is refused before its pixels are allocated.
  size_t stored = (png_get_rowbytes(png, info) + 1) * height;
  if (stored / kMostInflatedPerByte > source.bytes.size()) {
    std::snprintf(source.message, sizeof source.message,
                  "%u x %u pixels cannot come from %zu bytes", width, height, source.bytes.size());
    return false;
  }
  requestRgba(png, info);
  size_t stride = static_cast<size_t>(width) * 4;
  if (png_get_rowbytes(png, info) != stride) png_error(png, "rows do not come out as RGBA");
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.rgba.resize(stride * height);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.rgba.data() + stride * y;
  png_read_image(png, rows.data());
  return true;
}

}  // namespace

std::optional<DecodedPicture> decodePng(std::string_view bytes, int maxSide, std::string& error) {
  // The asset build's own form reads without libpng; any other file, a damaged
  // one too, goes through libpng, which also words the reason.
  if (std::optional<DecodedPicture> quick = decodeQuickPng(bytes, maxSide)) return quick;
  if (bytes.empty()) {
    // libpng would only say it ran out of data.
    error = "not a readable PNG (the file is empty)";
    return std::nullopt;
  }
  Source source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "not a readable PNG (out of memory)";
    return std::nullopt;
  }
  DecodedPicture picture;
  std::vector<png_bytep> rows;
  bool decoded = decodeInto(png, info, source, maxSide, picture, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) {
    error = source.message;
    return std::nullopt;
  }
  return picture;
}

}  // namespace engine
