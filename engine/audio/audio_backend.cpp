/*
 * Carries sound requests from the game to the backend of the current stage. Play and control calls
 * first tell the stage's observer, then reach the backend's hook; a call with a path gets there
 * only if the path resolves to an existing file. Preloads take the same path check but are not
 * told to the observer. Effect files are remembered after the first lookup, while music is looked
 * up on each call.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"

namespace engine {
namespace {

bool observed() { return services().audio && services().audio->observed(); }

void tell(const AudioEvent& event) {
  if (AudioService* sound = services().audio) sound->tell(event);
}

}  // namespace

const char* audioOpName(AudioOp op) {
  switch (op) {
    case AudioOp::PreloadMusic:
      return "preload-music";
    case AudioOp::PlayMusic:
      return "play-music";
    case AudioOp::PauseMusic:
      return "pause-music";
    case AudioOp::ResumeMusic:
      return "resume-music";
    case AudioOp::StopMusic:
      return "stop-music";
    case AudioOp::PreloadEffect:
      return "preload-effect";
    case AudioOp::PlayEffect:
      return "play-effect";
  }
  // Reached only by a value outside the enumerators; with no default case, a compiler can warn
  // when a new one is left out.
  return "?";
}

std::optional<std::filesystem::path> AudioBackend::locate(const std::string& path) {
  auto file = assets::resolve(path);
  if (!file) {
    log::error("audio", "%s: path is empty or leaves the asset tree", path.c_str());
    return std::nullopt;
  }
  std::error_code ec;
  // The error_code form does not throw: a file system error counts as no such file.
  if (!std::filesystem::is_regular_file(*file, ec)) {
    log::error("audio", "%s: no such sound file", path.c_str());
    return std::nullopt;
  }
  return file;
}

bool AudioBackend::preloadMusic(const std::string& path) {
  auto file = locate(path);
  return file && onPreloadMusic(path, *file);
}

void AudioBackend::playMusic(const std::string& path, bool loop) {
  // Told before the lookup, so the observer also hears of paths that are then refused.
  tell({.op = AudioOp::PlayMusic, .path = path, .loop = loop});
  if (auto file = locate(path)) onPlayMusic(path, *file, loop);
}

void AudioBackend::pauseMusic() {
  tell({.op = AudioOp::PauseMusic, .path = {}});
  onPauseMusic();
}

void AudioBackend::resumeMusic() {
  tell({.op = AudioOp::ResumeMusic, .path = {}});
  onResumeMusic();
}

void AudioBackend::stopMusic() {
  tell({.op = AudioOp::StopMusic, .path = {}});
  onStopMusic();
}

bool AudioBackend::preloadEffect(const std::string& path) {
  // Found here, the file is not looked for again when the effect first plays.
  const std::filesystem::path* file = locateEffect(path);
  return file && onPreloadEffect(path, *file);
}

int AudioBackend::playEffect(const std::string& path, float pitch, float pan, float gain) {
  // Unheard, the event is not built: its path is a copy, and effects come often.
  if (observed()) {
    // Pitch, pan and gain go out as the caller gave them; nothing is clamped at this level.
    tell({.op = AudioOp::PlayEffect, .path = path, .pitch = pitch, .pan = pan, .gain = gain});
  }
  const std::filesystem::path* file = locateEffect(path);
  return file ? onPlayEffect(path, *file, pitch, pan, gain) : -1;
}

void AudioBackend::setVolumes(float music, float effects) {
  // NaN is no volume: it keeps the one there was.
  auto clamped = [](float v, float was) { return std::isnan(v) ? was : std::clamp(v, 0.0f, 1.0f); };
  // For example, setVolumes(1.5, NaN) sets the music to 1 and leaves the effects' volume as it
  // was.
  musicVolume_ = clamped(music, musicVolume_);
  effectsVolume_ = clamped(effects, effectsVolume_);
  // Called after both volumes are stored, so the hook reads the new values.
  onVolumes();
}

const std::filesystem::path* AudioBackend::locateEffect(const std::string& path) {
  // Files found under another asset tree say nothing of this one.
  if (effectsRoot_ != assets::root()) {
    effectFiles_.clear();
    effectsRoot_ = assets::root();
  }
  if (auto found = effectFiles_.find(path); found != effectFiles_.end()) return &found->second;
  auto file = locate(path);
  // A failed lookup is not remembered: the next call searches and logs again, and finds a file
  // that has appeared since.
  if (!file) return nullptr;
  // Growing an unordered_map does not move its elements, so the pointer holds until the map is
  // cleared on a change of root.
  return &effectFiles_.emplace(path, std::move(*file)).first->second;
}

AudioService::AudioService() : backend_(std::make_unique<SilentAudio>()) {}

AudioService::~AudioService() = default;

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend dies only once the new one is in place, so nothing can
  // reach a half-destroyed backend through audio() from its destructor.
  std::unique_ptr<AudioBackend> old = std::move(backend_);
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
  old.reset();
}

AudioBackend& audio() {
  if (AudioService* sound = services().audio) return sound->backend();
  // Built on the first call made without a stage and shared by later ones, so the returned
  // reference stays valid.
  static SilentAudio nowhere;
  haveStage("sound");
  return nowhere;
}

void setAudioBackend(std::unique_ptr<AudioBackend> backend) {
  // Without a stage the parameter still owns the backend and destroys it on return.
  if (haveStage("a sound backend")) services().audio->setBackend(std::move(backend));
}

void setAudioObserver(std::function<void(const AudioEvent&)> observer) {
  if (haveStage("a sound observer")) services().audio->setObserver(std::move(observer));
}

}  // namespace engine
