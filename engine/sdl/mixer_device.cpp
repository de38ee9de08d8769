#include "engine/sdl/mixer_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/sdl/stderr_capture.h"
#include "engine/sdl/wav_check.h"

namespace engine::mixer {
namespace {

// General MIDI soundfonts from Debian packages, smallest first: the small one
// loads in a blink and is all the background tune needs.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// SDL_mixer's state is process-wide: a second device would share and then
// close the first one's.
bool deviceOpen = false;

void chooseSoundFont() {
  // A soundfont the user names in the environment wins over ours.
  const char* fromEnvironment = std::getenv("SDL_SOUNDFONTS");
  if (fromEnvironment && *fromEnvironment) return;
  for (const char* font : kSoundFonts) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(font, ec)) {
      Mix_SetSoundFonts(font);
      return;
    }
  }
  log::debug("audio", "no General MIDI soundfont found; MIDI tunes may be silent");
}

// SDL audio and the mixer on whatever driver SDL picks; undone on failure.
// The sound library's own complaints while it looks for a device are
// caught: the caller says in one line how the opening went.
bool startOnCurrentDriver() {
  StderrCapture quiet("audio");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

void reportMissingDecoders() {
  int wanted = MIX_INIT_MP3 | MIX_INIT_MID;
  int found = Mix_Init(wanted);
  if (!(found & MIX_INIT_MP3))
    log::warning("audio", "MP3 decoding unavailable: %s", Mix_GetError());
  if (!(found & MIX_INIT_MID))
    log::warning("audio", "MIDI decoding unavailable: %s", Mix_GetError());
}

// What a recording of the device's output (SDL's disk driver) is made of.
void reportFormat() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return;
  log::debug("audio", "device on %s: %d Hz, %d channels, %s%d-bit %s-endian samples",
             SDL_GetCurrentAudioDriver(), frequency, channels,
             SDL_AUDIO_ISFLOAT(format)    ? "float "
             : SDL_AUDIO_ISSIGNED(format) ? "signed "
                                          : "unsigned ",
             SDL_AUDIO_BITSIZE(format), SDL_AUDIO_ISBIGENDIAN(format) ? "big" : "little");
}

}  // namespace

bool openDevice(DeviceInfo& info) {
  if (deviceOpen) {
    log::error("audio", "an SDL_mixer device is already open");
    return false;
  }
  info = {};
  chooseSoundFont();
  if (!startOnCurrentDriver()) {
    std::string reason = SDL_GetError();
    // The override beats an SDL_AUDIODRIVER in the environment, which may be
    // the very thing that failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!startOnCurrentDriver()) {
      log::error("audio", "SDL audio cannot start (%s; dummy driver: %s)", reason.c_str(),
                 SDL_GetError());
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      return false;
    }
    log::info("audio", "no audio device (%s); sound goes to SDL's dummy driver", reason.c_str());
    info.fellBackToDummy = true;
  }
  Mix_AllocateChannels(kEffectChannels);
  // A WAV effect cut short would otherwise play its first part without a
  // word; refused, it is named in the log with SDL's reason.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  reportMissingDecoders();
  reportFormat();
  deviceOpen = true;
  return true;
}

Mix_Chunk* decodeEffect(std::string_view bytes, std::string& why) {
  if (why = wavFault(bytes); !why.empty()) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // SDL_mixer, told to close the source itself, leaves it open when the
  // bytes are too few for the header it sniffs: it is closed here instead.
  Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 0) : nullptr;
  if (source) SDL_RWclose(source);
  if (!chunk) why = std::string("cannot be decoded (") + Mix_GetError() + ")";
  return chunk;
}

void closeDevice(const DeviceInfo& info) {
  if (!deviceOpen) return;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (info.fellBackToDummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  deviceOpen = false;
}

bool usesDummyDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace engine::mixer
