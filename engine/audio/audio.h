#pragma once
// Music and sound effects. The game talks to the backend of the stage that
// exists now: the silent one here (headless runs, tests, --mute) or the
// SDL_mixer one of the SDL backend (engine/sdl/: a sound device, or SDL's
// dummy driver where no device opens). The stage's sound goes with it.
//
// Every path is relative to the asset tree. A path that leaves the tree or
// names no file logs one line and is ignored; so is a file that does not
// decode. Nothing here throws or reports failure to the caller beyond the
// return values below. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// What was asked of the audio layer.
enum class AudioOp {
  PreloadMusic,
  PlayMusic,
  PauseMusic,
  ResumeMusic,
  StopMusic,
  PreloadEffect,
  PlayEffect,
};

// Stable lower-case name of an operation ("play-effect"), for traces.
const char* audioOpName(AudioOp op);

// One request. Fields that do not apply to the operation keep their defaults
// (an empty path for pause/resume/stop; pitch, pan and gain for music).
struct AudioEvent {
  AudioOp op = AudioOp::PlayEffect;
  std::string path;    // asset-tree relative, exactly as the caller gave it
  float pitch = 1.0f;  // playback-rate factor; 1 is unchanged
  float pan = 0.0f;    // -1 full left, 0 centre, +1 full right
  float gain = 1.0f;   // 0 silent to 1 full volume
  bool loop = false;   // music only: start again at the end
  bool operator==(const AudioEvent&) const = default;
};

// A sound output. The public calls check paths and tell the observer, then
// hand over to the backend's hooks, so every backend behaves the same at the
// edges.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  // Loads a tune ahead of its first play. True when it is ready to play.
  bool preloadMusic(const std::string& path);
  // Starts a tune from its beginning, replacing any current one. A refused
  // path leaves the current tune as it was.
  void playMusic(const std::string& path, bool loop);
  // Pauses the current tune where it is; nothing when none plays.
  void pauseMusic();
  // Continues a paused tune where it was; nothing when none is paused.
  void resumeMusic();
  // Ends the current tune; a later resume does nothing.
  void stopMusic();
  // True while a tune is started, not paused and not finished.
  virtual bool isMusicPlaying() const = 0;

  // Loads an effect ahead of its first play. True when it is ready to play.
  bool preloadEffect(const std::string& path);
  // Plays an effect once (loading it on first use). pitch is a rate factor,
  // pan -1 (left) to +1 (right), gain 0 to 1; out-of-range values are
  // clamped. Returns an id for the playing sound, or -1 when nothing plays.
  int playEffect(const std::string& path, float pitch, float pan, float gain);

  // The player's volumes, 0 (silence) to 1 (the sound as made), clamped:
  // the music's applies at once, the effects' to every effect started from
  // now on (one already playing finishes as it began).
  void setVolumes(float music, float effects);
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }

 protected:
  AudioBackend() = default;
  // The volumes changed; a device sets its music's at once.
  virtual void onVolumes() {}

  // The hooks receive both the caller's relative path (for records and log
  // lines) and the checked full path of an existing file.
  virtual bool onPreloadMusic(const std::string& path, const std::filesystem::path& file) = 0;
  virtual void onPlayMusic(const std::string& path, const std::filesystem::path& file,
                           bool loop) = 0;
  virtual void onPauseMusic() = 0;
  virtual void onResumeMusic() = 0;
  virtual void onStopMusic() = 0;
  virtual bool onPreloadEffect(const std::string& path, const std::filesystem::path& file) = 0;
  virtual int onPlayEffect(const std::string& path, const std::filesystem::path& file, float pitch,
                           float pan, float gain) = 0;

 private:
  // Full path of an existing asset file, or nothing with one log line.
  static std::optional<std::filesystem::path> locate(const std::string& path);
  // An effect's file as found the first time: a skill's volley plays one per
  // target in a tick, and finding a file walks the file system each time.
  const std::filesystem::path* locateEffect(const std::string& path);

  std::filesystem::path effectsRoot_;
  std::unordered_map<std::string, std::filesystem::path> effectFiles_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

// Plays nothing; records the calls it carries out and keeps the music state
// as a device would, so game logic that asks isMusicPlaying behaves the same.
// A tune never ends on its own here: it has no length. A headless soak plays
// sounds for hours, so the record keeps only the most recent calls. Recording
// a call allocates nothing once its path has been heard: every headless run
// plays on this backend, and a step of play allocates nothing.
class SilentAudio final : public AudioBackend {
 public:
  // At least this many of the latest calls are kept, at most twice as many.
  static constexpr size_t kKeptCalls = 4096;

  SilentAudio();

  bool isMusicPlaying() const override;

  // The accepted calls in order, the oldest dropped once there are too many
  // (refused paths are not recorded). Built anew on each call: for tests and
  // tools looking at what was played, not for a step of play.
  std::vector<AudioEvent> calls() const;
  // Calls dropped from the front of calls() so far.
  size_t droppedCalls() const { return dropped_; }
  void clearCalls() {
    kept_.clear();
    dropped_ = 0;
  }

 private:
  enum class Music { Stopped, Playing, Paused };

  // A call as kept: its path by number, so that keeping it copies no string.
  struct KeptCall {
    AudioOp op = AudioOp::PlayEffect;
    uint32_t path = 0;  // index into paths_
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    bool loop = false;
  };

  bool onPreloadMusic(const std::string& path, const std::filesystem::path& file) override;
  void onPlayMusic(const std::string& path, const std::filesystem::path& file, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic() override;
  bool onPreloadEffect(const std::string& path, const std::filesystem::path& file) override;
  int onPlayEffect(const std::string& path, const std::filesystem::path& file, float pitch,
                   float pan, float gain) override;

  // Keeps call with path's number filled in.
  void record(KeptCall call, const std::string& path);

  std::vector<KeptCall> kept_;
  // Every path heard, numbered in the order first heard; the keys of
  // pathNumbers_ stay where they are, so paths_ can point at them.
  std::unordered_map<std::string, uint32_t> pathNumbers_;
  std::vector<const std::string*> paths_;
  size_t dropped_ = 0;
  Music music_ = Music::Stopped;
  int nextEffectId_ = 0;
};

// The sound of one stage: the backend it plays on and the observer told of
// what is asked of it. The stage owns one and reaches it through its services.
class AudioService {
 public:
  AudioService();
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  AudioBackend& backend() { return *backend_; }
  // Makes backend the current one and destroys the previous one. Null
  // restores a fresh SilentAudio.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  void setObserver(std::function<void(const AudioEvent&)> observer) {
    observer_ = std::move(observer);
  }
  bool observed() const { return static_cast<bool>(observer_); }
  void tell(const AudioEvent& event) const {
    if (observer_) observer_(event);
  }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::function<void(const AudioEvent&)> observer_;
};

// The current stage's backend; a SilentAudio until one is set. The reference
// stays valid until the next setAudioBackend or the end of the stage. With no
// stage (a mistake, said in one log line) it is a silent backend of no stage,
// and what is asked of it is lost.
AudioBackend& audio();

// Makes backend the current stage's one and destroys the previous one. Null
// restores a fresh SilentAudio. With no stage it is refused and destroyed.
void setAudioBackend(std::unique_ptr<AudioBackend> backend);

// Called with every music play, pause, resume and stop and every effect play
// asked of a backend while this stage exists, whatever the backend and
// whether or not the file could be played. An empty function removes the
// observer; the stage's end removes it too.
void setAudioObserver(std::function<void(const AudioEvent&)> observer);

}  // namespace engine
