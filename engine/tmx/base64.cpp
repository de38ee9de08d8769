/*
 * Converts between bytes and base64 text, four characters for three bytes, with both directions
 * collecting a group's bits in a 24-bit value held in a uint32_t. Decoding looks each character up
 * in a table built from the same alphabet that encoding indexes, and gives up at the first
 * misplaced character. Only the last group may be short, so it is finished after the loop.
 */
#include "engine/tmx/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::tmx {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(kNotInAlphabet);
  // Stops at 64 so that the string's terminating zero stays outside the alphabet.
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int filled = 0;   // sextets in the current group
  int padding = 0;  // '=' seen; only more '=' and blanks may follow
  for (char c : text) {
    if (isBlank(c)) continue;
    if (c == '=') {
      // Padding stands for the last one or two sextets of the final group.
      if (filled < 2 || ++padding + filled > 4) return std::nullopt;
      continue;
    }
    // The cast keeps bytes above 127 from becoming negative indexes.
    int8_t sextet = kDecode[static_cast<unsigned char>(c)];
    if (sextet == kNotInAlphabet || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<uint32_t>(sextet);
    if (++filled == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      group = 0;
      filled = 0;
    }
  }
  if (filled == 0) return out;
  if (filled + padding != 4) return std::nullopt;
  // Moves a short group to where a full one would sit: "TQ==" gives 19 and 16, so 1232, shifted by
  // 12 bits, and the top byte is 77, 'M'.
  group <<= 6 * padding;
  out.push_back(static_cast<char>(group >> 16));
  if (padding == 1) out.push_back(static_cast<char>(group >> 8));
  return out;
}

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      uint32_t byte = k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u;
      group = (group << 8) | byte;
    }
    for (size_t k = 0; k < 4; ++k) {
      // n input bytes fill n + 1 characters, so one byte gives two characters and "==".
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
    }
  }
  return out;
}

}  // namespace engine::tmx
