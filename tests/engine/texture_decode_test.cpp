// PNG pictures of every form read into RGBA textures; damaged ones are refused
// with one log line of ours and nothing from libpng on the terminal.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/texture_decode.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

// How a test picture is stored: libpng's colour type and depth, Adam7 or not,
// and the palette and transparency chunks it carries.
struct Form {
  // The defaults describe 8-bit RGBA, so a case names just what differs. Designated initialisers
  // must follow the order of these fields.
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette{};
  // May be shorter than the palette; PNG treats the remaining entries as opaque.
  std::vector<png_byte> paletteAlpha{};
  png_color_16 keyColour{};
  // A separate flag, because no value of keyColour itself means that there is no key.
  bool hasKey = false;
};

// Write callback for libpng. The pointer handed to png_set_write_fn comes back through
// png_get_io_ptr, so the output collects in encode()'s string.
void appendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Encodes packed rows (libpng's layout for the form) as a PNG file's bytes.
std::string encode(const Form& form, int width, const std::vector<std::vector<png_byte>>& rows) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> pointers;
  for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  // libpng reports errors by jumping back to this point. The string and the pointer vector are
  // constructed before it, so the jump skips no destructor of theirs. The caller then gets an
  // empty string and the test is already marked as failed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "the test picture does not encode";
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()),
               form.bitDepth, form.colorType,
               form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency must be set before png_write_info, which is the call that writes
  // those chunks ahead of the image data.
  if (!form.palette.empty()) {
    png_set_PLTE(png, info, form.palette.data(), static_cast<int>(form.palette.size()));
  }
  if (!form.paletteAlpha.empty()) {
    png_set_tRNS(png, info, form.paletteAlpha.data(), static_cast<int>(form.paletteAlpha.size()),
                 nullptr);
  }
  if (form.hasKey) png_set_tRNS(png, info, nullptr, 0, &form.keyColour);
  png_write_info(png, info);
  // Takes whole rows for an interlaced picture too; libpng splits them into the passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<Pixel> pixelsOf(const DecodedPicture& picture) {
  std::vector<Pixel> out;
  // Adding 3 to the index rather than subtracting it from the size keeps the unsigned arithmetic
  // from wrapping when the picture is empty.
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    out.push_back({picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]});
  }
  return out;
}

TEST(TextureDecode, EveryPngFormComesOutAsRgba) {
  struct Case {
    const char* what;
    Form form;
    int width;
    std::vector<std::vector<png_byte>> rows;
    std::vector<Pixel> expected;  // row by row
  };
  const Pixel red{255, 0, 0, 255}, half{10, 20, 30, 128}, clear{0, 0, 0, 0};
  // Rows are given as packed in the file. In the one-bit case the top three bits 1, 0, 1 are the
  // pixels and the rest is padding. In the palette case 0x01, 0x20 holds the indices 0, 1, 2 and a
  // padding nibble, and index 2 lies past the two alpha values, so it is opaque. The key colour's
  // fields are index, red, green, blue and grey; a matching pixel keeps its colour and gets alpha
  // 0.
  const Case cases[] = {
      {"RGBA, the asset build's form",
       {},
       2,
       {{255, 0, 0, 255, 10, 20, 30, 128}, {0, 0, 0, 0, 1, 2, 3, 4}},
       {red, half, clear, {1, 2, 3, 4}}},
      {"RGB gains an opaque alpha",
       {.colorType = PNG_COLOR_TYPE_RGB},
       2,
       {{255, 0, 0, 10, 20, 30}},
       {red, {10, 20, 30, 255}}},
      {"RGB with a transparent key colour",
       {.colorType = PNG_COLOR_TYPE_RGB, .keyColour = {0, 10, 20, 30, 0}, .hasKey = true},
       2,
       {{255, 0, 0, 10, 20, 30}},
       {red, {10, 20, 30, 0}}},
      {"grey is spread over the three colours",
       {.colorType = PNG_COLOR_TYPE_GRAY},
       2,
       {{0, 200}},
       {{0, 0, 0, 255}, {200, 200, 200, 255}}},
      {"grey with alpha",
       {.colorType = PNG_COLOR_TYPE_GRAY_ALPHA},
       2,
       {{200, 100, 7, 0}},
       {{200, 200, 200, 100}, {7, 7, 7, 0}}},
      {"one-bit grey",
       {.colorType = PNG_COLOR_TYPE_GRAY, .bitDepth = 1},
       3,
       {{0b10100000}},
       {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {"a four-bit palette with transparency",
       {.colorType = PNG_COLOR_TYPE_PALETTE,
        .bitDepth = 4,
        .palette = {{255, 0, 0}, {10, 20, 30}, {40, 50, 60}},
        .paletteAlpha = {255, 128}},
       3,
       {{0x01, 0x20}},
       {red, half, {40, 50, 60, 255}}},
      {"16-bit RGBA is scaled to 8 bits",
       {.bitDepth = 16},
       1,
       {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0xFF, 0xFF}},
       {{255, 128, 0, 255}}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto picture = decodePng(encode(c.form, c.width, c.rows), 64, error);
    // Stops here on failure, since the checks below dereference the picture.
    ASSERT_TRUE(picture) << c.what << ": " << error;
    EXPECT_EQ(picture->width, c.width) << c.what;
    EXPECT_EQ(picture->height, static_cast<int>(c.rows.size())) << c.what;
    EXPECT_EQ(pixelsOf(*picture), c.expected) << c.what;
  }
}

TEST(TextureDecode, AnInterlacedPictureIsPutTogetherFromItsPasses) {
  // 9 x 9 touches every Adam7 pass, the last ones only partly.
  const int side = 9;
  // Red and green encode x and y, so no two pixels are alike and one put in the wrong place shows
  // up. The largest product, 8 * 25 = 200, still fits a byte.
  auto colour = [](int x, int y) {
    return Pixel{static_cast<uint8_t>(x * 25), static_cast<uint8_t>(y * 25),
                 static_cast<uint8_t>(x + y), static_cast<uint8_t>(255 - x)};
  };
  std::vector<std::vector<png_byte>> rows(side);
  std::vector<Pixel> expected;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      Pixel p = colour(x, y);
      rows[y].insert(rows[y].end(), {p.r, p.g, p.b, p.a});
      expected.push_back(p);
    }
  }
  std::string error;
  auto picture = decodePng(encode({.interlaced = true}, side, rows), 64, error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(pixelsOf(*picture), expected);
}

// The bytes of a small RGBA picture and where its chunks lie.
struct GoodFile {
  std::string bytes;
  size_t idat = 0;  // first byte of the IDAT chunk (its length field)
  size_t iend = 0;  // first byte of the IEND chunk
};

GoodFile goodFile() {
  std::vector<std::vector<png_byte>> rows(8, std::vector<png_byte>(8 * 4));
  for (size_t y = 0; y < rows.size(); ++y) {
    // Sums above 255 wrap in the cast, which is harmless because the same formula predicts the
    // pixels checked later.
    for (size_t i = 0; i < rows[y].size(); ++i) rows[y][i] = static_cast<png_byte>(y * 31 + i * 7);
  }
  GoodFile file{encode({}, 8, rows)};
  // A chunk's type follows its four-byte length, so the chunk begins 4 bytes before its name.
  file.idat = file.bytes.find("IDAT") - 4;
  file.iend = file.bytes.find("IEND") - 4;
  return file;
}

// PNG stores its integers most significant byte first: 4000 is 0x0FA0 and becomes 00 00 0F A0.
std::string bigEndian(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

// A chunk's CRC covers its type and data but not its length. The fields are the 13 bytes after the
// type: width, height and five single-byte settings.
uint32_t headerCrc(const std::string& fields) {
  const std::string chunk = "IHDR" + fields;
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
}

// A text chunk before the image data, its CRC damaged.
std::string withDamagedTextChunk(const GoodFile& file) {
  // The explicit length of 14 keeps the zero byte that separates keyword and text, where a plain
  // literal would end.
  const std::string chunk("tEXtComment\0hi", 14);
  auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  // The length field counts the data without the four type letters, 14 - 4 = 10. Flipping one CRC
  // bit makes the checksum wrong while the chunk's framing stays intact, so the reader can still
  // find the chunk after it.
  return file.bytes.substr(0, file.idat) + bigEndian(static_cast<uint32_t>(chunk.size() - 4)) +
         chunk + bigEndian(crc ^ 1u) + file.bytes.substr(file.idat);
}

class TextureFileTest : public GfxTest {
 protected:
  // Loads bytes written as "picture.png" through the stage's texture store,
  // with its log lines and whatever reaches the terminal.
  Texture* load(const std::string& bytes, std::vector<std::string>& lines, std::string& terminal) {
    writeText(root_ / "picture.png", bytes);
    LogCapture log;
    ::testing::internal::CaptureStderr();
    Texture* texture = Stage::current()->textures().get("picture.png");
    terminal = ::testing::internal::GetCapturedStderr();
    for (const auto& line : log.lines) lines.push_back(line.text);
    return texture;
  }
};

TEST_F(TextureFileTest, ADamagedPictureIsRefusedWithOneLineNamingItAndWhy) {
  const GoodFile good = goodFile();
  auto flipped = [&](size_t at) {
    std::string bytes = good.bytes;
    // XOR with a nonzero value changes the byte whatever it was.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Offsets follow from the layout: 8 bytes of signature, then the header chunk with its width at
  // 16, height at 20, five settings at 24 and CRC at 29, so the next chunk starts at 33. Flipping
  // byte 18 damages the width and leaves the CRC stale. The huge picture gets a matching CRC, so
  // its size alone is at fault: 64,000,000 bytes of pixels, far more than zlib's ratio of about
  // 1000 to 1 can draw from a few hundred bytes.
  const Case cases[] = {
      {"empty", "", "not a readable PNG"},
      {"not a PNG", "not a png at all", "not a readable PNG"},
      {"cut in the signature", good.bytes.substr(0, 5), "not a readable PNG"},
      {"cut in the header", good.bytes.substr(0, 20), "the file ends early"},
      {"cut in the image data", good.bytes.substr(0, good.idat + 20), "the file ends early"},
      {"a damaged byte of image data", flipped(good.idat + 20), "not a readable PNG"},
      {"a damaged size in the header", flipped(18), "not a readable PNG"},
      {"a huge picture claimed by a small file",
       good.bytes.substr(0, 16) + bigEndian(4000) + bigEndian(4000) + good.bytes.substr(24, 5) +
           bigEndian(headerCrc(bigEndian(4000) + bigEndian(4000) + good.bytes.substr(24, 5))) +
           good.bytes.substr(33),
       "4000 x 4000 pixels cannot come from"},
      {"wider than any picture of ours",
       encode({}, 8193, {std::vector<png_byte>(8193 * 4)}),
       "8193 x 1 pixels is out of range"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::string terminal;
    EXPECT_EQ(load(c.bytes, lines, terminal), nullptr) << c.what;
    // Must hold before lines[0] is read below.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find("picture.png"), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_EQ(terminal.find("libpng"), std::string::npos) << c.what << ": " << terminal;
    // Every case uses the same name, so the store is emptied to make the next one read its own
    // file.
    Stage::current()->textures().clear();
  }
}

TEST_F(TextureFileTest, WhatThePictureDoesNotNeedMayBeDamaged) {
  const GoodFile good = goodFile();
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"no end chunk", good.bytes.substr(0, good.iend)},
      {"a text chunk with a wrong CRC", withDamagedTextChunk(good)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    std::string terminal;
    Texture* texture = load(c.bytes, lines, terminal);
    ASSERT_NE(texture, nullptr) << c.what;
    EXPECT_EQ(texture->width(), 8) << c.what;
    // Pixel 9 of an 8 wide picture is row 1, column 1, and its blue byte is number 6 in that row,
    // which goodFile() filled with 1 * 31 + 6 * 7 = 73.
    EXPECT_EQ(texture->pixels()[4 * 9 + 2], static_cast<uint8_t>(31 + 6 * 7)) << c.what;
    // The message is evaluated just when the check fails, so lines[0] is not touched while the
    // vector is empty.
    EXPECT_TRUE(lines.empty()) << c.what << ": " << lines[0];
    EXPECT_EQ(terminal, "") << c.what;
    Stage::current()->textures().clear();
  }
}

}  // namespace
}  // namespace engine::gfxtest
