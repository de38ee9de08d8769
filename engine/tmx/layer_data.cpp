#include "engine/tmx/layer_data.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/tmx/base64.h"
#include "engine/tmx/inflate.h"
#include "engine/tmx/load_support.h"

namespace engine::tmx {
namespace {

// Every blank sorts at or below the space, so a tile number's digit costs one test.
bool isBlank(char c) { return c <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t'); }
bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// In the two element-by-element decoders this catches too few cells; their loops have already
// stopped at one too many.
void requireCount(size_t found, size_t cellCount) {
  if (found != cellCount) fail("data holds %zu cells, the layer has %zu", found, cellCount);
}

void skipBlanks(const char*& p, const char* end) {
  while (p != end && isBlank(*p)) ++p;
}

// The decimal tile number at p, read as from_chars reads one (digits only),
// or nothing when there is no digit or it does not fit; p moves past what was
// read. A map holds hundreds of thousands of cells, and this loop costs a
// third of from_chars' call for the usual one-digit cell.
std::optional<uint32_t> readGid(const char*& p, const char* end) {
  const char* start = p;
  uint64_t value = 0;
  for (; p != end && isDigit(*p); ++p) {
    value = value * 10 + static_cast<unsigned char>(*p - '0');
    if (value > UINT32_MAX) return std::nullopt;
  }
  if (p == start) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Whether the eight bytes at p are four one-digit cells and their commas,
// "d,d,d,d,", and if so their values: the bytes are tested together, as
// sixteen-bit lanes of one word that hold a digit each (the commas masked off).
bool readFourDigitCells(const char* p, uint32_t* cells) {
  uint64_t word;  // p[0] in the low byte
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  constexpr uint64_t kLanes = 0x0001000100010001u;
  if ((word & (0xFF00 * kLanes)) != ',' * 0x100 * kLanes) return false;
  uint64_t digits = word & (0xFF * kLanes);
  // In each lane, b + 0x46 reaches 0x80 when b is past '9', and 0x12F - b
  // reaches 0x100 when b is before '0'; no lane carries into the next.
  uint64_t pastNine = (digits + 0x46 * kLanes) & (0x180 * kLanes);
  uint64_t beforeZero = (0x12F * kLanes - digits) & (0x100 * kLanes);
  if ((pastNine | beforeZero) != 0) return false;
  digits -= '0' * kLanes;
  for (int i = 0; i < 4; ++i) cells[i] = static_cast<uint32_t>(digits >> (16 * i) & 0xFF);
  return true;
}

// Comma-separated decimal GIDs, wrapped over lines; a trailing comma is allowed.
std::vector<uint32_t> decodeCsv(std::string_view text, size_t cellCount) {
  std::vector<uint32_t> cells(cellCount);
  size_t found = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  skipBlanks(p, end);
  while (p != end) {
    // A map's rows are mostly empty cells: four at a time while a line goes on.
    while (end - p > 8 && !isBlank(p[8]) && cellCount - found >= 4 &&
           readFourDigitCells(p, &cells[found])) {
      found += 4;
      p += 8;
    }
    // Most cells are one digit and its comma, on a line with more to come.
    if (end - p > 2 && isDigit(p[0]) && p[1] == ',' && !isBlank(p[2]) && found < cellCount) {
      cells[found++] = static_cast<uint32_t>(p[0] - '0');
      p += 2;
      continue;
    }
    std::optional<uint32_t> gid = readGid(p, end);
    if (!gid) fail("csv value %zu is not a tile number", found + 1);
    if (found == cellCount) fail("data holds more than the layer's %zu cells", cellCount);
    cells[found++] = *gid;
    skipBlanks(p, end);
    if (p == end) break;
    if (*p != ',') fail("csv value %zu is not a tile number", found);
    ++p;
    skipBlanks(p, end);
  }
  requireCount(found, cellCount);
  return cells;
}

// The old XML form: one <tile gid="..."/> per cell, gid absent for an empty one.
std::vector<uint32_t> decodeTileElements(const pugi::xml_node& data, size_t cellCount) {
  std::vector<uint32_t> cells;
  cells.reserve(cellCount);
  for (pugi::xml_node tile : data.children("tile")) {
    if (cells.size() == cellCount) fail("data holds more than the layer's %zu cells", cellCount);
    // The range reaches UINT32_MAX because flip bits occupy the top of the number.
    cells.push_back(static_cast<uint32_t>(intAttribute(tile, "gid", 0, UINT32_MAX, 0)));
  }
  requireCount(cells.size(), cellCount);
  return cells;
}

// Little-endian 32-bit GIDs.
std::vector<uint32_t> unpackGids(const std::string& bytes, size_t cellCount) {
  // Must come before the loop, which reads four bytes per cell without further checks.
  if (bytes.size() != cellCount * 4) {
    fail("data is %zu bytes, the layer's %zu cells need %zu", bytes.size(), cellCount,
         cellCount * 4);
  }
  std::vector<uint32_t> cells(cellCount);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < cellCount; ++i, b += 4) {
    // Assembling by shifts gives the same result on any host byte order: 01 00 00 80 becomes
    // 0x80000001. The casts come first because shifting a promoted int by 24 could reach its sign
    // bit.
    cells[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  }
  return cells;
}

std::vector<uint32_t> decodeBase64Cells(std::string_view text, std::string_view compression,
                                        size_t cellCount) {
  auto bytes = decodeBase64(text);
  if (!bytes) fail("data is not valid base64");
  if (compression.empty()) return unpackGids(*bytes, cellCount);
  Compression format;
  if (compression == "zlib") {
    format = Compression::Zlib;
  } else if (compression == "gzip") {
    format = Compression::Gzip;
  } else {
    fail("unknown compression \"%.32s\"", compression.data());
  }
  // The size is known from the cell count, so inflation is bounded before it starts.
  return unpackGids(inflateExactly(*bytes, format, cellCount * 4), cellCount);
}

}  // namespace

std::vector<uint32_t> decodeLayerData(const pugi::xml_node& data, size_t cellCount) {
  std::string_view encoding = data.attribute("encoding").value();
  std::string_view compression = data.attribute("compression").value();
  if (encoding == "base64") return decodeBase64Cells(data.child_value(), compression, cellCount);
  // Base64 has returned by now, so compression left here belongs to a text form that cannot carry
  // it.
  if (!compression.empty()) {
    fail("compression \"%.32s\" needs base64 encoding", compression.data());
  }
  if (encoding == "csv") return decodeCsv(data.child_value(), cellCount);
  if (encoding.empty()) return decodeTileElements(data, cellCount);
  fail("unknown encoding \"%.32s\"", encoding.data());
}

}  // namespace engine::tmx
