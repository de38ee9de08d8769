#include "engine/audio/audio.h"

namespace engine {

bool SilentAudio::isMusicPlaying() const { return music_ == Music::Playing; }

bool SilentAudio::onPreloadMusic(const std::string& path, const std::filesystem::path&) {
  calls_.push_back({.op = AudioOp::PreloadMusic, .path = path});
  return true;
}

void SilentAudio::onPlayMusic(const std::string& path, const std::filesystem::path&, bool loop) {
  calls_.push_back({.op = AudioOp::PlayMusic, .path = path, .loop = loop});
  music_ = Music::Playing;
}

void SilentAudio::onPauseMusic() {
  calls_.push_back({.op = AudioOp::PauseMusic, .path = {}});
  if (music_ == Music::Playing) music_ = Music::Paused;
}

void SilentAudio::onResumeMusic() {
  calls_.push_back({.op = AudioOp::ResumeMusic, .path = {}});
  if (music_ == Music::Paused) music_ = Music::Playing;
}

void SilentAudio::onStopMusic() {
  calls_.push_back({.op = AudioOp::StopMusic, .path = {}});
  music_ = Music::Stopped;
}

bool SilentAudio::onPreloadEffect(const std::string& path, const std::filesystem::path&) {
  calls_.push_back({.op = AudioOp::PreloadEffect, .path = path});
  return true;
}

int SilentAudio::onPlayEffect(const std::string& path, const std::filesystem::path&, float pitch,
                              float pan, float gain) {
  calls_.push_back(
      {.op = AudioOp::PlayEffect, .path = path, .pitch = pitch, .pan = pan, .gain = gain});
  return nextEffectId_++;
}

}  // namespace engine
