#include "engine/sdl/wav_check.h"

#include <cstdint>

namespace engine::mixer {
namespace {

constexpr size_t kRiffHead = 12;  // "RIFF", the RIFF length, "WAVE"
constexpr size_t kChunkHead = 8;  // four letters and a 32-bit length

uint32_t littleEndian(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The chunk's four letters as the log shows them.
std::string nameAt(std::string_view bytes, size_t at) {
  std::string name;
  for (char ch : bytes.substr(at, 4)) name += ch >= 0x20 && ch < 0x7f ? ch : '?';
  return name;
}

}  // namespace

std::string wavFault(std::string_view bytes) {
  if (bytes.size() < kRiffHead || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    return {};
  }
  bool sawData = false;
  size_t at = kRiffHead;
  while (at + kChunkHead <= bytes.size()) {
    const uint64_t length = littleEndian(bytes, at + 4);
    const uint64_t left = bytes.size() - at - kChunkHead;
    if (length > left) {
      return "its chunk '" + nameAt(bytes, at) + "' promises " + std::to_string(length) +
             " bytes where the file holds " + std::to_string(left) + " more";
    }
    sawData = sawData || bytes.substr(at, 4) == "data";
    at += kChunkHead + length + (length & 1);  // chunks are padded to even lengths
  }
  if (!sawData) return "it has no 'data' chunk";
  return {};
}

}  // namespace engine::mixer
