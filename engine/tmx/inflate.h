#pragma once
// zlib and gzip streams inflated into a buffer of a size known in advance.

#include <string>
#include <string_view>

namespace engine::tmx {

enum class Compression { Zlib, Gzip };

// The bytes a stream inflates to, which must be exactly expectedBytes. Never
// writes past that size, so an oversized stream (a zlib bomb) stops at the
// first byte too many. Throws LoadError otherwise.
std::string inflateExactly(std::string_view stream, Compression format, size_t expectedBytes);

}  // namespace engine::tmx
