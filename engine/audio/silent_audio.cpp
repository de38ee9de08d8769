#include "engine/audio/audio.h"

namespace engine {

bool SilentAudio::isMusicPlaying() const { return music_ == Music::Playing; }

void SilentAudio::record(AudioEvent event) {
  // Dropping the older half at once keeps calls() one plain vector and the
  // cost of a call constant on average.
  if (calls_.size() >= 2 * kKeptCalls) {
    calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
    dropped_ += kKeptCalls;
  }
  calls_.push_back(std::move(event));
}

bool SilentAudio::onPreloadMusic(const std::string& path, const std::filesystem::path&) {
  record({.op = AudioOp::PreloadMusic, .path = path});
  return true;
}

void SilentAudio::onPlayMusic(const std::string& path, const std::filesystem::path&, bool loop) {
  record({.op = AudioOp::PlayMusic, .path = path, .loop = loop});
  music_ = Music::Playing;
}

void SilentAudio::onPauseMusic() {
  record({.op = AudioOp::PauseMusic, .path = {}});
  if (music_ == Music::Playing) music_ = Music::Paused;
}

void SilentAudio::onResumeMusic() {
  record({.op = AudioOp::ResumeMusic, .path = {}});
  if (music_ == Music::Paused) music_ = Music::Playing;
}

void SilentAudio::onStopMusic() {
  record({.op = AudioOp::StopMusic, .path = {}});
  music_ = Music::Stopped;
}

bool SilentAudio::onPreloadEffect(const std::string& path, const std::filesystem::path&) {
  record({.op = AudioOp::PreloadEffect, .path = path});
  return true;
}

int SilentAudio::onPlayEffect(const std::string& path, const std::filesystem::path&, float pitch,
                              float pan, float gain) {
  record({.op = AudioOp::PlayEffect, .path = path, .pitch = pitch, .pan = pan, .gain = gain});
  return nextEffectId_++;
}

}  // namespace engine
