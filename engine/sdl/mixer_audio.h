#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

// Plays WAV, MP3 and MIDI (through FluidSynth and a General MIDI soundfont)
// with SDL_mixer. Decoded effects and opened tunes are kept per file until the
// backend is destroyed, which halts everything and closes the device. At most
// one exists at a time, since SDL_mixer's state is process-wide.
class MixerAudio final : public AudioBackend {
 public:
  // Opens the default audio device, or SDL's dummy driver when that fails
  // (saying so once in the log). Null, with a log line, when SDL audio cannot
  // start at all or another MixerAudio is open.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;

  bool isMusicPlaying() const override;

  // True when the device fell back to SDL's dummy driver.
  bool usesDummyDriver() const;

 private:
  struct Device;
  explicit MixerAudio(std::unique_ptr<Device> device);

  bool onPreloadMusic(const std::string& path, const std::filesystem::path& file) override;
  void onPlayMusic(const std::string& path, const std::filesystem::path& file, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic() override;
  bool onPreloadEffect(const std::string& path, const std::filesystem::path& file) override;
  int onPlayEffect(const std::string& path, const std::filesystem::path& file, float pitch,
                   float pan, float gain) override;
  void onVolumes() override;

  std::unique_ptr<Device> device_;
};

}  // namespace engine
