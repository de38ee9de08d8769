#pragma once
// A look through a WAV effect's chunks before SDL decodes it. SDL takes a
// chunk's length from its header and allocates that much before it reads: a
// damaged header that claims gigabytes where the file holds kilobytes costs
// that much memory, or fails where memory is capped. Such a file never
// reaches it.

#include <string>
#include <string_view>

namespace engine::mixer {

// Why bytes that begin as a WAV (RIFF ... WAVE) are not one whose every chunk
// lies inside the file, or empty when they are, or are no WAV at all (the
// mixer's other decoders and SDL's own checks take them).
std::string wavFault(std::string_view bytes);

}  // namespace engine::mixer
