#include "engine/sdl/mixer_audio.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/sdl/midi_check.h"
#include "engine/sdl/mixer_device.h"
#include "engine/sdl/stderr_capture.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Effects are decoded whole into memory; a few seconds of sound is all an
// effect needs, and the cap keeps a misplaced long file from eating memory.
constexpr std::uintmax_t kMaxEffectBytes = 4u << 20;
// A MIDI tune is a few kilobytes of notes.
constexpr std::uintmax_t kMaxTuneBytes = 4u << 20;

// Reads the first bytes of file (its size, just taken) into content.
bool readWhole(const fs::path& file, size_t bytes, std::string& content) {
  content.assign(bytes, '\0');
  std::ifstream in(file, std::ios::binary);
  return static_cast<bool>(in.read(content.data(), static_cast<std::streamsize>(bytes)));
}

// value clamped to [low, high]; a NaN becomes fallback.
float clampedOr(float value, float fallback, float low, float high) {
  return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

}  // namespace

struct MixerAudio::Device {
  bool open = false;
  mixer::DeviceInfo info;
  // Keyed by full path. A null entry is a file that did not decode: it was
  // reported once and is not tried again.
  std::unordered_map<std::string, Mix_Chunk*> effects;
  std::unordered_map<std::string, Mix_Music*> tunes;

  ~Device() {
    if (!open) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, tune] : tunes) Mix_FreeMusic(tune);
    for (auto& [file, chunk] : effects) Mix_FreeChunk(chunk);
    mixer::closeDevice(info);
  }

  Mix_Chunk* effect(const std::string& path, const fs::path& file) {
    auto [entry, fresh] = effects.try_emplace(file.string(), nullptr);
    if (!fresh) return entry->second;
    std::error_code ec;
    std::uintmax_t bytes = fs::file_size(file, ec);
    std::string content;
    if (ec) {
      log::error("audio", "%s: cannot be read (%s)", path.c_str(), ec.message().c_str());
    } else if (bytes > kMaxEffectBytes) {
      log::error("audio", "%s: %ju bytes is more than the %ju an effect may have", path.c_str(),
                 bytes, kMaxEffectBytes);
    } else if (!readWhole(file, static_cast<size_t>(bytes), content)) {
      log::error("audio", "%s: cannot be read", path.c_str());
    } else {
      // Decoders print their complaints about a damaged file (an MP3 cut
      // short) and decode what they can; ours is the one line shown.
      StderrCapture decoder("audio");
      std::string why;
      entry->second = mixer::decodeEffect(content, why);
      std::string complaint = decoder.finish();
      if (!entry->second) {
        log::error("audio", "%s: %s", path.c_str(), why.c_str());
      } else if (!complaint.empty()) {
        log::warning("audio", "%s: damaged, the decoder says (%s); playing what decodes",
                     path.c_str(), complaint.c_str());
      }
    }
    return entry->second;
  }

  Mix_Music* tune(const std::string& path, const fs::path& file) {
    auto [entry, fresh] = tunes.try_emplace(file.string(), nullptr);
    if (!fresh) return entry->second;
    if (std::string fault = midiFault(file); !fault.empty()) {
      log::error("audio", "%s: %s", path.c_str(), fault.c_str());
    } else if (!(entry->second = Mix_LoadMUS(file.c_str()))) {
      log::error("audio", "%s: cannot be decoded (%s)", path.c_str(), Mix_GetError());
    }
    return entry->second;
  }

  // Why a MIDI tune must not reach the synthesiser; empty for a sound MIDI
  // file and for other kinds of tune.
  static std::string midiFault(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".mid" && extension != ".midi") return {};
    std::error_code ec;
    std::uintmax_t bytes = fs::file_size(file, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    if (bytes > kMaxTuneBytes) return std::to_string(bytes) + " bytes is too large for a MIDI tune";
    std::string content;
    if (!readWhole(file, static_cast<size_t>(bytes), content)) return "cannot be read";
    return mixer::midiFault(content);
  }
};

std::unique_ptr<MixerAudio> MixerAudio::open() {
  auto device = std::make_unique<Device>();
  device->open = mixer::openDevice(device->info);
  if (!device->open) return nullptr;
  return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(device)));
}

MixerAudio::MixerAudio(std::unique_ptr<Device> device) : device_(std::move(device)) {}

MixerAudio::~MixerAudio() = default;

bool MixerAudio::usesDummyDriver() const { return mixer::usesDummyDriver(); }

bool MixerAudio::isMusicPlaying() const {
  // SDL_mixer counts a paused tune as playing.
  return Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool MixerAudio::onPreloadMusic(const std::string& path, const fs::path& file) {
  return device_->tune(path, file) != nullptr;
}

void MixerAudio::onPlayMusic(const std::string& path, const fs::path& file, bool loop) {
  Mix_Music* tune = device_->tune(path, file);
  if (tune && Mix_PlayMusic(tune, loop ? -1 : 0) != 0) {
    log::error("audio", "%s: cannot be played (%s)", path.c_str(), Mix_GetError());
  }
}

// SDL_mixer keeps one music volume for every tune, applied to each as it starts.
void MixerAudio::onVolumes() {
  Mix_VolumeMusic(static_cast<int>(std::lround(MIX_MAX_VOLUME * musicVolume())));
}

void MixerAudio::onPauseMusic() { Mix_PauseMusic(); }

void MixerAudio::onResumeMusic() { Mix_ResumeMusic(); }

void MixerAudio::onStopMusic() { Mix_HaltMusic(); }

bool MixerAudio::onPreloadEffect(const std::string& path, const fs::path& file) {
  return device_->effect(path, file) != nullptr;
}

int MixerAudio::onPlayEffect(const std::string& path, const fs::path& file, float /*pitch*/,
                             float pan, float gain) {
  // SDL_mixer has no playback-rate control, and every effect the game plays
  // is at pitch 1; a resampled copy per distinct pitch would cost memory and
  // code for a sound nobody asks for, so the pitch is accepted and not applied.
  Mix_Chunk* chunk = device_->effect(path, file);
  if (!chunk) return -1;
  // Settings go on a channel before it starts, so no sample is mixed with the
  // previous effect's pan or volume; only the main thread starts channels.
  int channel = 0;
  while (channel < mixer::kEffectChannels && Mix_Playing(channel)) ++channel;
  if (channel == mixer::kEffectChannels) {
    log::debug("audio", "%s: all %d effect channels busy", path.c_str(), mixer::kEffectChannels);
    return -1;
  }
  // Balance rather than constant power: the far side fades, the near side
  // stays full, so a centred effect is exactly as loud as an unpanned one.
  float p = clampedOr(pan, 0.0f, -1.0f, 1.0f);
  auto side = [](float level) { return static_cast<Uint8>(std::lround(255.0f * level)); };
  Mix_SetPanning(channel, side(std::min(1.0f, 1.0f - p)), side(std::min(1.0f, 1.0f + p)));
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * clampedOr(gain, 1, 0, 1) *
                                                   effectsVolume())));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) {
    log::error("audio", "%s: cannot be played (%s)", path.c_str(), Mix_GetError());
    return -1;
  }
  return channel;
}

}  // namespace engine
