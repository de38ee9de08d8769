// The look through a WAV effect's chunks before SDL decodes it: whole files
// pass, as does what is no WAV at all; a chunk that claims more than the file
// holds (which SDL would allocate before reading) is named.
#include "engine/sdl/wav_check.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::mixer {
namespace {

std::string littleEndian(uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i) & 0xff);
  return out;
}

std::string chunk(const std::string& name, const std::string& body) {
  return name + littleEndian(static_cast<uint32_t>(body.size())) + body;
}

// Mono 16-bit at 22,050 Hz.
const std::string kFormat = chunk("fmt ", std::string("\x01\x00\x01\x00\x22\x56\x00\x00"
                                                      "\x44\xac\x00\x00\x02\x00\x10\x00",
                                                      16));

std::string wav(const std::string& chunks) {
  return "RIFF" + littleEndian(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST(WavCheck, WholeFilesAndOtherFormatsPassAndChunksPastTheEndAreNamed) {
  const std::string samples(64, '\x10');
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;  // part of the reason; "" when it passes
  };
  const Case cases[] = {
      {"whole", wav(kFormat + chunk("data", samples)), ""},
      {"an odd chunk padded before the data",
       wav(kFormat + chunk("LIST", "abc") + '\0' + chunk("data", samples)), ""},
      {"no WAV: an MP3's first bytes", std::string("ID3\x04\x00\x00\x00\x00\x00\x00", 10), ""},
      {"no WAV: too short for its head", "RIFF", ""},
      {"data cut short", wav(kFormat + chunk("data", samples)).substr(0, 80),
       "its chunk 'data' promises 64 bytes where the file holds 36 more"},
      {"data claiming 4 GB", wav(kFormat + "data" + littleEndian(0xffff3720u) + samples),
       "its chunk 'data' promises 4294915872 bytes"},
      {"a chunk of unreadable name past the end", wav(kFormat + "\x01xyz" + littleEndian(999)),
       "its chunk '?xyz' promises 999 bytes"},
      {"no data", wav(kFormat), "it has no 'data' chunk"},
  };
  for (const Case& c : cases) {
    const std::string fault = wavFault(c.bytes);
    if (*c.fault == '\0') {
      EXPECT_EQ(fault, "") << c.name;
    } else {
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
  }
}

}  // namespace
}  // namespace engine::mixer
