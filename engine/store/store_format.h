#pragma once
// The text form of the store file:
//
//   flipside-store 1
//   gamemoney=int:150
//   isSoundOn=bool:true
//   crc32 1c291ca3
//
// A header naming the format and its version, one "key=type:value" line per
// value in key order, and a last line with the CRC-32 (zlib) of every byte
// before it. The checksum line comes last so that a file cut short anywhere
// is told apart from a complete one.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::store {

// One stored value: a flag or a 32-bit signed integer.
using Value = std::variant<bool, int>;
// All values by key, in the order they are written.
using Values = std::map<std::string, Value, std::less<>>;

// Version written in the header; files with any other version are refused.
inline constexpr int kFormatVersion = 1;

// The whole file for these values (keys must already be valid).
std::string encode(const Values& values);

// The values of a complete, intact file, or nothing with the reason in
// *whyNot (a short phrase such as "bad checksum" or "line 3: unknown type").
std::optional<Values> decode(std::string_view text, std::string* whyNot);

}  // namespace engine::store
