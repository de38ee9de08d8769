#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding), as TMX layer data uses it.

#include <optional>
#include <string>
#include <string_view>

namespace engine::tmx {

// The bytes text encodes; white space anywhere is skipped (Tiled wraps the
// data in new lines). Nothing when a character is outside the alphabet,
// padding is misplaced, or the length is not a whole number of groups.
std::optional<std::string> decodeBase64(std::string_view text);

// Padded base64 of bytes, on one line; for tools and tests that write maps.
std::string encodeBase64(std::string_view bytes);

}  // namespace engine::tmx
