// The effects' decoder (mixer::decodeEffect: our WAV chunk check, then
// SDL_mixer) on the device of mixer::openDevice (SDL's dummy driver here),
// which makes SDL refuse a WAV cut short. Any bytes load into whole sample
// frames or are refused with a reason; none crash, leak or ask for more
// memory than the file could fill.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/sdl/mixer_device.h"
#include "fuzz_support.h"

namespace {
int frameBytes = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::mixer::DeviceInfo info;
  if (!engine::mixer::openDevice(info)) std::abort();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  Mix_Chunk* chunk = engine::mixer::decodeEffect(fuzz::bytesOf(data, size), why);
  FUZZ_CHECK((chunk == nullptr) == !why.empty());
  if (chunk) {
    FUZZ_CHECK(frameBytes > 0 && chunk->alen % static_cast<Uint32>(frameBytes) == 0);
    Mix_FreeChunk(chunk);
  }
  return 0;
}
