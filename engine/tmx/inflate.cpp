#include "engine/tmx/inflate.h"

// Lets zlib take read-only input.
#define ZLIB_CONST
#include <zlib.h>

#include <climits>

#include "engine/tmx/load_support.h"

namespace engine::tmx {
namespace {

// Frees the inflater whichever way the read ends.
struct Inflater {
  z_stream stream{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&stream);
  }
  int run(unsigned char* out, size_t size) {
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(size);
    return inflate(&stream, Z_NO_FLUSH);
  }
};

}  // namespace

std::string inflateExactly(std::string_view input, Compression format, size_t expectedBytes) {
  const char* name = format == Compression::Zlib ? "zlib" : "gzip";
  if (input.size() > UINT_MAX || expectedBytes > UINT_MAX) fail("%s data is too large", name);
  Inflater inflater;
  z_stream& s = inflater.stream;
  s.next_in = reinterpret_cast<const Bytef*>(input.data());
  s.avail_in = static_cast<uInt>(input.size());
  // 16 added to the window bits makes zlib read a gzip header and trailer instead.
  int windowBits = format == Compression::Zlib ? MAX_WBITS : MAX_WBITS + 16;
  if (inflateInit2(&s, windowBits) != Z_OK) fail("cannot start %s inflation", name);
  inflater.open = true;

  std::string out(expectedBytes, '\0');
  int rc = inflater.run(reinterpret_cast<unsigned char*>(out.data()), out.size());
  if (rc == Z_OK && s.avail_out == 0) {
    // The buffer is full: the stream must end here without producing more.
    unsigned char probe = 0;
    rc = inflater.run(&probe, 1);
    if (s.avail_out == 0) fail("%s data inflates to more than %zu bytes", name, expectedBytes);
  }
  if (rc == Z_STREAM_END) {
    if (s.total_out != expectedBytes) {
      fail("%s data inflates to %lu bytes, the layer needs %zu", name, s.total_out, expectedBytes);
    }
    if (s.avail_in != 0) fail("%u bytes follow the end of the %s data", s.avail_in, name);
    return out;
  }
  if (rc == Z_OK || rc == Z_BUF_ERROR) fail("%s data is cut short", name);
  fail("%s data is damaged (%s)", name, s.msg ? s.msg : "no detail");
}

}  // namespace engine::tmx
