#include "engine/render/quick_png_decode.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Deflate packs at most 1032 bytes into one: a small file that claims a huge
// picture is damaged, and is refused before its pixels are allocated.
constexpr size_t kMostInflatedPerByte = 1032;
constexpr size_t kHeaderLength = 13;
constexpr char kRgba = 6;

uint32_t bigEndian(const char* at) {
  const auto* b = reinterpret_cast<const uint8_t*>(at);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

struct Chunk {
  std::string_view type;
  std::string_view data;
  uint32_t crc = 0;
};

bool crcHolds(const Chunk& chunk) {
  // The CRC covers the type and the data, which lie side by side.
  return libdeflate_crc32(0, chunk.type.data(), chunk.data.size() + 4) == chunk.crc;
}

bool isCritical(std::string_view type) { return (type[0] & 0x20) == 0; }

// The chunks after the signature, one whole chunk at a time.
class ChunkReader {
 public:
  explicit ChunkReader(std::string_view bytes) : bytes_(bytes), at_(kSignature.size()) {}
  // The next chunk, or false when the file ends inside it or before it.
  bool next(Chunk& chunk) {
    if (bytes_.size() - at_ < 12) return false;
    const size_t length = bigEndian(bytes_.data() + at_);
    if (length > bytes_.size() - at_ - 12) return false;
    const char* type = bytes_.data() + at_ + 4;
    chunk = {{type, 4}, {type + 4, length}, bigEndian(type + 4 + length)};
    at_ += 12 + length;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_;
};

// Whether the header is of the quick form with sides in range: 8 bits, RGBA,
// deflate, the one filter method, no interlace.
bool readHeader(const Chunk& chunk, int maxSide, uint32_t& width, uint32_t& height) {
  if (chunk.type != "IHDR" || chunk.data.size() != kHeaderLength || !crcHolds(chunk)) return false;
  const char* d = chunk.data.data();
  width = bigEndian(d);
  height = bigEndian(d + 4);
  const auto side = static_cast<uint32_t>(maxSide);
  const bool sized = width > 0 && height > 0 && width <= side && height <= side;
  return sized && d[8] == 8 && d[9] == kRgba && d[10] == 0 && d[11] == 0 && d[12] == 0;
}

// The image data chunks' bytes as one zlib stream: the chunk's own bytes when
// there is one, else the chunks joined in joined. Empty when a chunk's CRC is
// wrong or a critical chunk the form does not have comes first.
std::string_view imageData(ChunkReader& chunks, std::vector<char>& joined) {
  Chunk chunk;
  do {  // ancillary chunks (text, colour notes) are of no use to a texture
    if (!chunks.next(chunk)) return {};
  } while (chunk.type != "IDAT" && !isCritical(chunk.type));
  std::vector<std::string_view> parts;
  // The data's chunks follow one another; what comes after them is not read.
  while (chunk.type == "IDAT") {
    if (!crcHolds(chunk)) return {};
    parts.push_back(chunk.data);
    if (!chunks.next(chunk)) break;
  }
  if (parts.size() == 1) return parts.front();
  for (std::string_view part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return {joined.data(), joined.size()};
}

// A zlib stream of deflate with a window of at most 32 KB and no preset dictionary.
bool zlibHeaderHolds(std::string_view stream) {
  if (stream.size() < 2) return false;
  const auto method = static_cast<uint8_t>(stream[0]), flags = static_cast<uint8_t>(stream[1]);
  return (method & 0x0f) == 8 && (method >> 4) <= 7 && (method << 8 | flags) % 31 == 0 &&
         (flags & 0x20) == 0;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Exactly size bytes from the deflate data after the zlib header. The stream's
// own checksum after it is not looked at.
bool inflateInto(std::string_view stream, uint8_t* out, size_t size) {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
      libdeflate_alloc_decompressor());
  if (!inflater) return false;
  return libdeflate_deflate_decompress(inflater.get(), stream.data() + 2, stream.size() - 2, out,
                                       size, nullptr) == LIBDEFLATE_SUCCESS;
}

// Each row comes after its filter byte, which must be 0 (none): the rows close
// up over them, front to back.
bool dropFilterBytes(PixelBytes& rows, size_t stride, size_t height) {
  uint8_t* p = rows.data();
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = p + y * (stride + 1);
    if (row[0] != 0) return false;
    std::memmove(p + y * stride, row + 1, stride);
  }
  rows.resize(stride * height);
  return true;
}

}  // namespace

std::optional<DecodedPicture> decodeQuickPng(std::string_view bytes, int maxSide) {
  if (!bytes.starts_with(kSignature)) return std::nullopt;
  ChunkReader chunks(bytes);
  Chunk header;
  uint32_t width = 0, height = 0;
  if (!chunks.next(header) || !readHeader(header, maxSide, width, height)) return std::nullopt;
  const size_t stride = size_t{width} * 4;
  if (height > bytes.size() * kMostInflatedPerByte / (stride + 1)) return std::nullopt;
  const size_t stored = (stride + 1) * height;
  std::vector<char> joined;
  std::string_view stream = imageData(chunks, joined);
  if (!zlibHeaderHolds(stream)) return std::nullopt;
  DecodedPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
  picture.rgba.resize(stored);
  if (!inflateInto(stream, picture.rgba.data(), stored) ||
      !dropFilterBytes(picture.rgba, stride, height)) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace engine
