#include "engine/audio/audio.h"

namespace engine {
namespace {

// More different sounds than a game plays.
constexpr size_t kPathRoom = 64;

}  // namespace

// Room up front for both halves of the record and for the paths of a game's
// sounds: the record then never grows in play.
SilentAudio::SilentAudio() {
  kept_.reserve(2 * kKeptCalls);
  pathNumbers_.reserve(kPathRoom);
  paths_.reserve(kPathRoom);
}

bool SilentAudio::isMusicPlaying() const { return music_ == Music::Playing; }

std::vector<AudioEvent> SilentAudio::calls() const {
  std::vector<AudioEvent> events;
  events.reserve(kept_.size());
  for (const KeptCall& call : kept_) {
    events.push_back({.op = call.op,
                      .path = *paths_[call.path],
                      .pitch = call.pitch,
                      .pan = call.pan,
                      .gain = call.gain,
                      .loop = call.loop});
  }
  return events;
}

void SilentAudio::record(KeptCall call, const std::string& path) {
  auto known = pathNumbers_.find(path);
  if (known == pathNumbers_.end()) {
    known = pathNumbers_.emplace(path, static_cast<uint32_t>(paths_.size())).first;
    paths_.push_back(&known->first);
  }
  call.path = known->second;
  // Dropping the older half at once keeps the cost of a call constant on average.
  if (kept_.size() >= 2 * kKeptCalls) {
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
    dropped_ += kKeptCalls;
  }
  kept_.push_back(call);
}

bool SilentAudio::onPreloadMusic(const std::string& path, const std::filesystem::path&) {
  record({.op = AudioOp::PreloadMusic}, path);
  return true;
}

void SilentAudio::onPlayMusic(const std::string& path, const std::filesystem::path&, bool loop) {
  record({.op = AudioOp::PlayMusic, .loop = loop}, path);
  music_ = Music::Playing;
}

void SilentAudio::onPauseMusic() {
  record({.op = AudioOp::PauseMusic}, {});
  if (music_ == Music::Playing) music_ = Music::Paused;
}

void SilentAudio::onResumeMusic() {
  record({.op = AudioOp::ResumeMusic}, {});
  if (music_ == Music::Paused) music_ = Music::Playing;
}

void SilentAudio::onStopMusic() {
  record({.op = AudioOp::StopMusic}, {});
  music_ = Music::Stopped;
}

bool SilentAudio::onPreloadEffect(const std::string& path, const std::filesystem::path&) {
  record({.op = AudioOp::PreloadEffect}, path);
  return true;
}

int SilentAudio::onPlayEffect(const std::string& path, const std::filesystem::path&, float pitch,
                              float pan, float gain) {
  record({.op = AudioOp::PlayEffect, .pitch = pitch, .pan = pan, .gain = gain}, path);
  return nextEffectId_++;
}

}  // namespace engine
