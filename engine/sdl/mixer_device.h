#pragma once
// Opening and closing SDL's audio subsystem and the SDL_mixer device, kept
// apart from the playing so the fallback rules stay in one place.

#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine::mixer {

// Number of effects that can sound at once.
inline constexpr int kEffectChannels = 16;

// How the device was opened.
struct DeviceInfo {
  bool fellBackToDummy = false;  // the default device failed; SDL's dummy driver took over
};

// Opens the default device, or SDL's dummy driver when that fails (one info
// line). False, with one error line, when neither opens or a device is
// already open.
bool openDevice(DeviceInfo& info);

// Closes what openDevice opened. Every chunk and tune must be freed first.
void closeDevice(const DeviceInfo& info);

// True when the open device is SDL's dummy driver.
bool usesDummyDriver();

// An effect decoded for the open device from a file's bytes (WAV, MP3, ...);
// null, with why saying so, when a WAV's chunks do not fit in it
// (mixer::wavFault) or the bytes do not decode.
Mix_Chunk* decodeEffect(std::string_view bytes, std::string& why);

}  // namespace engine::mixer
