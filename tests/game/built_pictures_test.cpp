// Every PNG of the built asset tree is stored in the form the loading step
// decodes fastest (8-bit RGBA, unfiltered rows, light deflate) and is read
// without libpng, and storing it so changed no pixel of what rsvg-convert drew.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/quick_png_decode.h"
#include "engine/render/texture_decode.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

uint32_t bigEndian(const std::string& bytes, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// What a test needs of a PNG's layout: its header fields and its image data.
struct Stored {
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  std::string compressed;  // every IDAT chunk's data, in order
};

std::optional<Stored> readChunks(const std::string& bytes) {
  if (bytes.size() < 8 + 25 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
  Stored stored;
  stored.width = bigEndian(bytes, 16);
  stored.height = bigEndian(bytes, 20);
  stored.bitDepth = static_cast<uint8_t>(bytes[24]);
  stored.colorType = static_cast<uint8_t>(bytes[25]);
  stored.interlace = static_cast<uint8_t>(bytes[28]);
  for (size_t at = 8; at + 12 <= bytes.size();) {
    size_t length = bigEndian(bytes, at);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    if (bytes.compare(at + 4, 4, "IDAT") == 0) stored.compressed += bytes.substr(at + 8, length);
    at += 12 + length;
  }
  return stored;
}

std::string inflateAll(const std::string& compressed, size_t expected) {
  std::string out(expected, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  int status = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                          reinterpret_cast<const Bytef*>(compressed.data()),
                          static_cast<uLong>(compressed.size()));
  if (status != Z_OK) return {};
  out.resize(size);
  return out;
}

TEST(BuiltPictures, AreStoredInTheFormTheGameDecodesFastest) {
  const fs::path root = FLIPSIDE_ASSETS;
  int pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = fs::relative(entry.path(), root).string();
    ++pictures;
    const std::string bytes = readBytes(entry.path());
    std::optional<Stored> stored = readChunks(bytes);
    ASSERT_TRUE(stored) << name;
    EXPECT_TRUE(engine::decodeQuickPng(bytes, 8192)) << name << ": left to libpng, twice as slow";
    EXPECT_EQ(stored->bitDepth, 8) << name;
    EXPECT_EQ(stored->colorType, 6) << name << ": RGBA needs no conversion on load";
    EXPECT_EQ(stored->interlace, 0) << name;
    ASSERT_GE(stored->compressed.size(), 2u) << name;
    // The zlib header's level field: 0 for levels 0 and 1, 1 for levels 2 to 5.
    int level = static_cast<uint8_t>(stored->compressed[1]) >> 6;
    EXPECT_LE(level, 1) << name << ": a higher deflate level inflates slower";

    const size_t stride = size_t{stored->width} * 4 + 1;
    std::string rows = inflateAll(stored->compressed, stride * stored->height);
    ASSERT_EQ(rows.size(), stride * stored->height) << name;
    int filtered = 0;
    for (size_t y = 0; y < stored->height; ++y) filtered += rows[y * stride] != 0;
    EXPECT_EQ(filtered, 0) << name << ": rows with a filter cost an unfiltering pass on load";
  }
  // Pictures, sheets, fonts, the maps' tiles and the showcase.
  EXPECT_GT(pictures, 100);
}

TEST(BuiltPictures, KeepEveryPixelOfTheDrawing) {
  // What rsvg-convert drew waits beside the build under drawn/ (sheet pages
  // and fonts are written by our own tools and have no drawing there).
  const fs::path drawnRoot = fs::path(FLIPSIDE_BUILD_DIR) / "drawn" / "assets";
  const fs::path root = FLIPSIDE_ASSETS;
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path relative = fs::relative(entry.path(), root);
    if (entry.path().extension() != ".png" || !fs::exists(drawnRoot / relative)) continue;
    std::string error;
    auto drawn = engine::decodePng(readBytes(drawnRoot / relative), 8192, error);
    ASSERT_TRUE(drawn) << relative << ": " << error;
    auto stored = engine::decodePng(readBytes(entry.path()), 8192, error);
    ASSERT_TRUE(stored) << relative << ": " << error;
    EXPECT_EQ(stored->width, drawn->width) << relative;
    EXPECT_EQ(stored->height, drawn->height) << relative;
    EXPECT_TRUE(stored->rgba == drawn->rgba) << relative;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
