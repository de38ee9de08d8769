// The asset build's own PNG form reads without libpng, to the very pixels
// libpng reads from it; any other file, and any damaged one, is left to
// libpng, which reads it or refuses it with its reason.

#include "engine/render/quick_png_decode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/texture_decode.h"
#include "quick_png.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Passed as the side limit wherever the limit is not what is tested. The largest side here is 300,
// so it never decides those cases.
constexpr int kMaxSide = 8192;

// PNG stores its integers with the highest byte first. Each cast keeps the low 8 bits of the
// shifted value, so 45455 (0xB18F) becomes 00 00 B1 8F.
std::string bigEndian(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

std::string chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The CRC covers the type and the data but not the length, and the length counts the data alone.
  // An empty IEND therefore has length 0 and a CRC over its four letters.
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(crc);
}

// A PNG file put together chunk by chunk, so that each case says what it changes.
struct Layout {
  uint32_t width = 0, height = 0;
  // The defaults are 8 bits a channel, RGBA (colour type 6) and no interlacing, so a case that
  // names none of these keeps the quick form.
  int depth = 8, colorType = 6, interlace = 0;
  std::string before = "";  // whole chunks between the header and the image data
  size_t split = 0;         // bytes of image data per chunk; 0 for one chunk
  bool end = true;          // an IEND chunk closes the file
};

// Deflates rows that already carry their filter bytes and wraps them in chunks. Nothing compares
// the rows with the header, which lets a case claim a size its data does not have.
std::string assemble(const Layout& layout, const std::string& rawRows) {
  std::string header = bigEndian(layout.width) + bigEndian(layout.height);
  // The two zeros are the compression and filter methods, the only values PNG defines for them.
  // With the two sides they bring the header to 13 bytes.
  header += {static_cast<char>(layout.depth), static_cast<char>(layout.colorType), 0, 0,
             static_cast<char>(layout.interlace)};
  // compressBound gives the worst case. compress2 then overwrites size with the length really
  // used, and the resize below cuts off the unused tail, which would otherwise land in the image
  // data.
  uLongf size = compressBound(static_cast<uLong>(rawRows.size()));
  std::string stream(size, '\0');
  compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
            reinterpret_cast<const Bytef*>(rawRows.data()), static_cast<uLong>(rawRows.size()), 3);
  stream.resize(size);
  std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + layout.before;
  // Even empty rows deflate to a few bytes, so the step is never 0 and the loop ends. substr
  // shortens the last piece.
  const size_t step = layout.split ? layout.split : stream.size();
  for (size_t at = 0; at < stream.size(); at += step)
    file += chunk("IDAT", stream.substr(at, step));
  if (layout.end) file += chunk("IEND", "");
  return file;
}

// Values run from 0 to 250. The steps of 59 keep a pixel's four channels different from each
// other, so swapped channels show up. For x 1, y 1, c 0 the value is 37 + 101 + 13 = 151.
uint8_t channel(size_t x, size_t y, size_t c) {
  return static_cast<uint8_t>((x * 37 + y * 101 + c * 59 + x * y * 13) % 251);
}

// Rows of bytesPerPixel-byte pixels, each after the filter byte given.
std::string rawRows(size_t width, size_t height, size_t bytesPerPixel, char filter = 0) {
  std::string raw;
  for (size_t y = 0; y < height; ++y) {
    // One filter byte starts each row, so 16 x 8 RGBA takes 8 * (1 + 64) = 520 bytes. The pixel
    // bytes are not filtered to match: under filter 1 a reader takes them as differences.
    raw += filter;
    for (size_t x = 0; x < width * bytesPerPixel; ++x) {
      raw += static_cast<char>(channel(x / bytesPerPixel, y, x % bytesPerPixel));
    }
  }
  return raw;
}

// The width and height given here replace those in the layout, so callers set only the other
// fields.
std::string quickForm(uint32_t width, uint32_t height, Layout layout = {}) {
  layout.width = width;
  layout.height = height;
  return assemble(layout, rawRows(width, height, 4));
}

// The same picture through the asset build's own writer.
std::string writtenByTheAssetBuild(int width, int height) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 4; ++x) rgba.push_back(channel(x / 4, y, x % 4));
  }
  // The process id in the name keeps test processes running side by side from overwriting each
  // other's file.
  const fs::path path =
      fs::temp_directory_path() / ("flipside-quickpng-" + std::to_string(getpid()) + ".png");
  std::string error;
  EXPECT_TRUE(quickpng::write(path, width, height, rgba.data(), width * 4u, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  fs::remove(path);
  return bytes.str();
}

// What libpng itself makes of the file, as 8-bit RGBA.
std::vector<uint8_t> libpngPixels(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Set after the header is read, because reading it fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer from this field.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
  return out;
}

size_t countOf(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(QuickPngDecode, TheAssetBuildsFormReadsToLibpngsPixels) {
  struct Case {
    const char* what;
    std::string bytes;
    int width, height;
  };
  const std::string written = writtenByTheAssetBuild(300, 200);
  ASSERT_GT(countOf(written, "IDAT"), 1u) << "the writer's picture should span chunks";
  const Case cases[] = {
      {"a picture written by the asset build, its data over several chunks", written, 300, 200},
      {"one pixel", quickForm(1, 1), 1, 1},
      {"one tall column", quickForm(1, 300), 1, 300},
      {"notes before the data, the data in chunks of 7 bytes, no end chunk",
       quickForm(9, 5,
                 {.before = chunk("tEXt", std::string("Comment\0hi", 10)) +
                            chunk("gAMA", bigEndian(45455)),
                  .split = 7,
                  .end = false}),
       9, 5},
  };
  for (const Case& c : cases) {
    std::optional<DecodedPicture> picture = decodeQuickPng(c.bytes, kMaxSide);
    ASSERT_TRUE(picture) << c.what;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, c.height) << c.what;
    const std::vector<uint8_t> expected = libpngPixels(c.bytes);
    // libpngPixels returns an empty vector on failure, so a file libpng cannot read stops here
    // instead of looking like a pixel mismatch.
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.width * c.height * 4)) << c.what;
    // The form with both ends compares lengths too, so surplus bytes in the decoded picture fail
    // as well.
    EXPECT_TRUE(
        std::equal(expected.begin(), expected.end(), picture->rgba.begin(), picture->rgba.end()))
        << c.what;
  }
}

TEST(QuickPngDecode, AnyOtherFormIsLeftToLibpng) {
  const std::string palette = chunk("PLTE", std::string(256 * 3, '\x40'));
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The raw size alone cannot tell these forms apart: 16-bit grey with alpha takes 4 * (1 + 24) =
  // 100 bytes, just as 8-bit RGBA of 6 x 4 does.
  const Case cases[] = {
      {"rows filtered by their left neighbours",
       assemble({.width = 6, .height = 4}, rawRows(6, 4, 4, 1))},
      {"RGB", assemble({.width = 6, .height = 4, .colorType = 2}, rawRows(6, 4, 3))},
      {"grey", assemble({.width = 6, .height = 4, .colorType = 0}, rawRows(6, 4, 1))},
      {"grey with alpha", assemble({.width = 6, .height = 4, .colorType = 4}, rawRows(6, 4, 2))},
      {"a palette",
       assemble({.width = 6, .height = 4, .colorType = 3, .before = palette}, rawRows(6, 4, 1))},
      {"16-bit RGBA", assemble({.width = 6, .height = 4, .depth = 16}, rawRows(6, 4, 8))},
      {"16-bit grey with alpha, four bytes a pixel as in RGBA",
       assemble({.width = 6, .height = 4, .depth = 16, .colorType = 4}, rawRows(6, 4, 4))},
      {"a palette beside RGBA", quickForm(6, 4, {.before = palette})},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodeQuickPng(c.bytes, kMaxSide)) << c.what;
    std::string error;
    std::optional<DecodedPicture> picture = decodePng(c.bytes, kMaxSide, error);
    ASSERT_TRUE(picture) << c.what << ": " << error;
    EXPECT_EQ(picture->width, 6) << c.what;
  }
  // Adam7's passes are seven small pictures, each after its own filter bytes.
  const std::string interlaced =
      assemble({.width = 1, .height = 1, .interlace = 1}, std::string("\0\1\2\3\4", 5));
  // A single pixel falls in the first pass and the empty passes add no bytes, so the data equals
  // that of a plain 1 x 1 picture. Only the header's interlace field differs.
  EXPECT_FALSE(decodeQuickPng(interlaced, kMaxSide));
  std::string error;
  EXPECT_TRUE(decodePng(interlaced, kMaxSide, error)) << error;
}

TEST(QuickPngDecode, ADamagedFileIsLeftToLibpngWhichRefusesIt) {
  const std::string good = quickForm(16, 8, {.split = 100});
  const size_t data = good.find("IDAT") + 4;  // the first image data chunk's first byte
  auto flipped = [&](size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
    return bytes;
  };
  // The stream damaged, in a chunk whose CRC holds.
  std::string raw = rawRows(16, 8, 4);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string stream(size, '\0');
  compress2(reinterpret_cast<Bytef*>(stream.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 3);
  stream.resize(size);
  // Bytes 8 to 32 of the good file are its whole header chunk: 4 length, 4 type, 13 data, 4 CRC.
  // chunk() computes a fresh CRC, so only the stream itself is at fault.
  auto withStream = [&](std::string s) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(8, 25) + chunk("IDAT", s) +
           chunk("IEND", "");
  };
  std::string garbled = stream;
  // Bytes 0 and 1 are the zlib header, so byte 2 opens the first deflate block.
  garbled[2] = '\xff';  // a reserved block type
  std::string wrongHeader = stream;
  wrongHeader[0] = 0x79;  // a method other than deflate
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Offsets follow from the layout. The header's CRC starts at 8 + 4 + 4 + 13 = 29. The first data
  // chunk holds 100 bytes, so data + 100 is the first byte of its CRC, and the next chunk's data
  // starts at data + 112. Nine claimed rows need 585 bytes where 520 are given.
  const Case cases[] = {
      {"cut inside the image data", good.substr(0, data + 150)},
      {"cut inside the header", good.substr(0, 20)},
      {"a damaged byte of image data", flipped(data + 20)},
      {"a wrong CRC on the image data", flipped(data + 100)},
      {"a wrong CRC on the header", flipped(29)},
      {"a damaged deflate block", withStream(garbled)},
      {"a stream that is not deflate", withStream(wrongHeader)},
      {"fewer rows than the header claims",
       assemble({.width = 16, .height = 9}, rawRows(16, 8, 4))},
      {"a row filter that does not exist",
       assemble({.width = 16, .height = 8}, rawRows(16, 8, 4, 5))},
      {"a critical chunk that PNG does not know", quickForm(16, 8, {.before = chunk("ZZZZ", "x")})},
      {"no image data", good.substr(0, 33) + chunk("IEND", "")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodeQuickPng(c.bytes, kMaxSide)) << c.what;
    std::string error;
    EXPECT_FALSE(decodePng(c.bytes, kMaxSide, error)) << c.what;
    EXPECT_NE(error, "") << c.what;
  }
}

TEST(QuickPngDecode, SidesOutOfRangeAreRefusedBeforeAnyPixelIsAllocated) {
  struct Case {
    const char* what;
    std::string bytes;
    int maxSide;
  };
  // INT_MAX lets sides of 2^30 through the limit, so the huge picture has to be refused on other
  // grounds. It would need 2^30 * 2^30 * 4 = 2^62 bytes.
  const Case cases[] = {
      {"wider than the limit", quickForm(65, 1), 64},
      {"taller than the limit", quickForm(1, 65), 64},
      {"no pixels at all", assemble({.width = 0, .height = 1}, ""), 64},
      // Allocating what it claims would throw: 4 EB of pixels from a few bytes.
      {"a huge picture claimed by a small file",
       assemble({.width = 1u << 30, .height = 1u << 30}, rawRows(4, 1, 4)), INT_MAX},
  };
  for (const Case& c : cases) {
    std::optional<DecodedPicture> picture;
    EXPECT_NO_THROW(picture = decodeQuickPng(c.bytes, c.maxSide)) << c.what;
    EXPECT_FALSE(picture) << c.what;
  }
}

}  // namespace
}  // namespace engine
