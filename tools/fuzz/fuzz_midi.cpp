// The look through a MIDI tune before the synthesiser gets it: any bytes are
// either passed (and then start with a whole header) or refused with a
// reason, and never read past their end.
#include "engine/sdl/midi_check.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::bytesOf(data, size);
  const std::string fault = engine::mixer::midiFault(bytes);
  if (fault.empty()) FUZZ_CHECK(bytes.size() >= 14 && bytes.substr(0, 4) == "MThd");
  return 0;
}
