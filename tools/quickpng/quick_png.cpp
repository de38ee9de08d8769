/*
 * Encodes caller-owned pixels with libpng and moves the finished file into place. write prepares
 * the row pointers and the temporary file, then encode makes the libpng calls that can fail. On an
 * error, onError leaves the text in the Failure that write owns and jumps back into encode, which
 * returns false. write then releases everything on one path, whether or not the encoding worked.
 */
#include "quick_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <system_error>
#include <vector>

namespace quickpng {
namespace {

constexpr int kDeflateLevel = 3;

// A plain array needs no destructor, so a long jump can't skip one. An empty message means libpng
// reported nothing.
struct Failure {
  char message[200] = "";
};

// libpng requires that an error handler never return, hence the jump. Longer messages are cut to
// fit.
void onError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default, which prints warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// libpng reports an error by a long jump back to the setjmp here; the rows
// belong to the caller, so the jump skips no destructor.
bool encode(png_structp png, png_infop info, FILE* file, int width, int height,
            std::vector<png_bytep>& rows) {
  // Must come before the calls below, which may jump back here.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_compression_level(png, kDeflateLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

bool write(const std::filesystem::path& path, int width, int height, const uint8_t* rgba,
           size_t stride, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = path.string() + ": " + std::to_string(width) + " x " + std::to_string(height) +
            " is no picture";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(rgba + stride * y);

  std::filesystem::path temporary = path;
  // Appended, so page.png becomes page.png.part in the same directory and the rename stays within
  // one file system.
  temporary += ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = temporary.string() + ": cannot be written";
    return false;
  }
  Failure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = info && encode(png, info, file, width, height, rows);
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that it runs even after a failed encode; it also flushes, so a full disk
  // may show only here.
  written = std::fclose(file) == 0 && written;
  std::error_code renamed;
  if (written) std::filesystem::rename(temporary, path, renamed);
  if (!written || renamed) {
    std::filesystem::remove(temporary, renamed);
    error = path.string() + ": cannot be written";
    if (failure.message[0]) error += std::string(" (") + failure.message + ")";
    return false;
  }
  return true;
}

}  // namespace quickpng
