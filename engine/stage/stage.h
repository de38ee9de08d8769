#pragma once
// The frame loop: owns the engine's services and the one running scene, and
// advances it in fixed steps.
//
// The services of the stage that exists now are the one process-wide pointer
// of the engine: the static factories (Sprite::create, moveTo, ...) reach the
// release pool, the caches, the runners, the sound and the asset tree through
// it (engine/base/services.h). Making a stage gives a clean engine; destroying
// it lets go of everything it held.
//
// One step: deliver queued input, advance a scene switch, actions, per-frame
// updates, interval timers, the physics contacts of the running scene, drain
// the release pool. A window or a picture draws the stage between steps.
// A switch with a fade goes through black: the old scene runs and is drawn
// during the first half and is released at the midpoint; the new scene enters
// at the midpoint and runs from then on. No input is delivered during a fade.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/asset_tree.h"
#include "engine/base/geometry.h"
#include "engine/base/services.h"
#include "engine/base/step_time.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace engine {

class ActionRunner;
class AudioService;
class Renderer;
class Scheduler;
namespace tmx {
class TilesetCache;
class TilesetFailures;
}

// How the design area maps onto the screen. Stretch fills the screen exactly,
// each axis scaled on its own (no borders, the aspect ratio is not kept).
enum class ScalePolicy { Stretch = 0 };

class Stage {
 public:
  static constexpr Size kDefaultDesignSize{960, 540};
  static constexpr double kDefaultFrameInterval = 1.0 / 60.0;

  Stage();
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The stage that exists now, or null. A stage made while another exists
  // stands in for it until it goes (a test's own stage inside a fixture's).
  static Stage* current();

  // --- the services it owns ---
  ReleasePool& releasePool() { return *releasePool_; }
  ActionRunner& actions() { return *actions_; }
  Scheduler& scheduler() { return *scheduler_; }
  InputDispatcher& input() { return *input_; }
  TextureStore& textures() { return *textures_; }
  FrameCache& frames() { return *frames_; }
  BitmapFontCache& fonts() { return *fonts_; }
  ArmatureDataStore& armatures() { return *armatures_; }
  ParticleConfigStore& particleConfigs() { return *particleConfigs_; }
  tmx::TilesetFailures& tilesetFailures() { return *tilesetFailures_; }
  AudioService& audio() { return *audio_; }

  // --- view ---
  // The drawing view: a window on the desktop. The app creates one when none exists.
  bool hasView() const { return hasView_; }
  void createView(std::string name) {
    viewName_ = std::move(name);
    hasView_ = true;
  }
  const std::string& viewName() const { return viewName_; }
  // Stretch is the one policy there is.
  void setDesignSize(Size size, ScalePolicy) { setDesignSize(size); }
  void setDesignSize(Size size) { services_.designSize = size; }
  // The on-screen statistics display (frame rate and counts): we draw none.
  void setShowStats(bool) {}
  Size designSize() const { return services_.designSize; }
  // With the stretch policy the visible area is the whole design area.
  Size visibleSize() const { return services_.designSize; }
  // Window pixels (top-left origin) of a window of the given size -> design points.
  Vec2 toDesign(Vec2 windowPoint, Size windowSize) const;
  // Draws from the set of pictures that suits an output of pixels
  // (assets::pictureScaleFor). When that is another set, says so in one log
  // line, and every texture, sheet frame and font already loaded takes the
  // new set's picture in place: nodes keep what they hold, at the same design
  // size. True when the set changed.
  bool followPictureScale(Size pixels);

  // --- time ---
  // Seconds per step; 1/60 by default.
  void setFrameInterval(double seconds);
  double frameInterval() const { return frameInterval_; }
  // While stopped, steps do nothing: no input, no actions, no timers, no drawing.
  void stopFrames() { framesRunning_ = false; }
  void startFrames() { framesRunning_ = true; }
  bool framesRunning() const { return framesRunning_; }
  // Steps taken while frames were running.
  uint64_t frameCount() const { return frameCount_; }
  // Simulated seconds stepped so far: the run clock of tests and traces.
  double elapsedSeconds() const { return static_cast<double>(frameCount_) * frameInterval_; }

  // --- scenes ---
  // Starts the first scene at once.
  void runFirst(Scene* scene);
  // Switches to scene at the start of the next step, through black when fadeSeconds > 0.
  void replace(Scene* scene, float fadeSeconds);
  Scene* runningScene() const { return running_; }
  bool isFading() const { return fadeLength_ > 0; }
  // Opacity of the black cover of a fade, 0 when none.
  uint8_t fadeOpacity() const;
  // Told after every scene change (the new scene; null when the stage ends).
  void setSceneObserver(std::function<void(Scene*)> observer) {
    sceneObserver_ = std::move(observer);
  }

  // --- input, delivered at the start of the next step ---
  void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
  void queueKeyReleased(KeyCode key);

  // --- the loop ---
  // Runs one fixed step.
  void step();
  // Runs steps for the given simulated seconds (rounded to whole steps); no
  // time, negative time or NaN runs none.
  void advance(double seconds);
  // Draws the current picture into renderer (the running scene and any fade).
  void draw(Renderer& renderer);

 private:
  struct QueuedInput {
    bool isKey;
    TouchPhase phase;
    int id;
    Vec2 point;
    KeyCode key;
  };
  void deliverInput();
  void advanceSwitch(StepTime dt);
  void enter(Scene* scene);
  void leaveRunning();

  // Declared first so that they go last: what the scenes hold may reach them
  // until the end.
  std::vector<Node*> heldChildren_;
  assets::Tree assetTree_;
  std::unique_ptr<ReleasePool> releasePool_;
  std::unique_ptr<ActionRunner> actions_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<InputDispatcher> input_;
  std::unique_ptr<TextureStore> textures_;
  std::unique_ptr<FrameCache> frames_;
  std::unique_ptr<BitmapFontCache> fonts_;
  std::unique_ptr<ArmatureDataStore> armatures_;
  std::unique_ptr<ParticleConfigStore> particleConfigs_;
  std::unique_ptr<tmx::TilesetFailures> tilesetFailures_;
  std::unique_ptr<tmx::TilesetCache> tilesetCache_;
  std::unique_ptr<AudioService> audio_;
  Services services_;
  const Services* previous_ = nullptr;  // of the stage this one stands in for

  bool hasView_ = false;
  std::string viewName_;
  double frameInterval_ = kDefaultFrameInterval;
  bool framesRunning_ = true;
  uint64_t frameCount_ = 0;
  DrawRecord draws_;
  Scene* running_ = nullptr;
  Scene* incoming_ = nullptr;
  Scene* pending_ = nullptr;  // asked for while a fade was past its midpoint
  float pendingFade_ = 0;
  float fadeLength_ = 0;
  double fadeElapsed_ = 0;
  bool switched_ = false;
  std::vector<QueuedInput> queued_;
  std::vector<Touch> touches_;  // the touches down, a few at most
  std::function<void(Scene*)> sceneObserver_;
};

}  // namespace engine
