#include "engine/stage/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action.h"
#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particle_config.h"
#include "engine/render/bitmap_font.h"
#include "engine/render/renderer.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/time/scheduler.h"
#include "engine/tmx/tileset_cache.h"
#include "engine/tmx/tileset_failures.h"

namespace engine {
namespace {
// Children held by the walks in progress at once: a scene's tree nested as deep as it goes.
constexpr size_t kHeldChildrenRoom = 1024;
}  // namespace

Stage::Stage()
    : releasePool_(std::make_unique<ReleasePool>()),
      actions_(std::make_unique<ActionRunner>()),
      scheduler_(std::make_unique<Scheduler>()),
      input_(std::make_unique<InputDispatcher>()),
      textures_(std::make_unique<TextureStore>()),
      frames_(std::make_unique<FrameCache>()),
      fonts_(std::make_unique<BitmapFontCache>()),
      armatures_(std::make_unique<ArmatureDataStore>()),
      particleConfigs_(std::make_unique<ParticleConfigStore>()),
      tilesetFailures_(std::make_unique<tmx::TilesetFailures>()),
      tilesetCache_(std::make_unique<tmx::TilesetCache>()),
      audio_(std::make_unique<AudioService>()) {
  if (const assets::Tree* outer = services().assetTree) assetTree_.root = outer->root;
  services_.assetTree = &assetTree_;
  services_.stage = this;
  services_.designSize = kDefaultDesignSize;
  services_.releasePool = releasePool_.get();
  services_.actions = actions_.get();
  services_.scheduler = scheduler_.get();
  services_.input = input_.get();
  services_.textures = textures_.get();
  services_.frames = frames_.get();
  services_.fonts = fonts_.get();
  services_.armatures = armatures_.get();
  services_.particleConfigs = particleConfigs_.get();
  services_.tilesetFailures = tilesetFailures_.get();
  services_.tilesetCache = tilesetCache_.get();
  services_.heldChildren = &heldChildren_;
  // Deep enough for the walks of a scene's tree (an armature entering a layer
  // pushes all its parts above its parents'), so that play does not grow it.
  heldChildren_.reserve(kHeldChildrenRoom);
  services_.audio = audio_.get();
  services_.draws = &draws_;
  services_.followers[0] = actions_.get();
  services_.followers[1] = scheduler_.get();
  services_.followers[2] = input_.get();
  previous_ = changeServices(&services_);
}

Stage::~Stage() {
  leaveRunning();
  for (Scene** s : {&incoming_, &pending_}) {
    if (*s) (*s)->release();
    *s = nullptr;
  }
  // What the actions, timers and listeners still hold goes while every
  // service it may reach is here; the caches go after whatever used them.
  releasePool_->drain();
  actions_->clear();
  scheduler_->clear();
  input_->clear();
  releasePool_->drain();
  frames_->removeAll();
  fonts_->clear();
  armatures_->clear();
  particleConfigs_->clear();
  textures_->clear();
  releasePool_->drain();
  if (services().stage == this) changeServices(previous_);
}

Stage* Stage::current() { return services().stage; }

bool Stage::followPictureScale(Size pixels) {
  Size design = designSize();
  int scale = assets::pictureScaleFor(pixels.width, pixels.height, design.width, design.height);
  if (scale == assets::pictureScale()) return false;
  log::info("gfx", "%.0f x %.0f pixels: pictures drawn from the %dx set", pixels.width,
            pixels.height, scale);
  assets::setPictureScale(scale);
  // Textures first: a sheet or a font read again finds its page's new picture.
  textures_->followPictureSet();
  frames_->followPictureSet();
  fonts_->followPictureSet();
  return true;
}

Vec2 Stage::toDesign(Vec2 windowPoint, Size windowSize) const {
  if (windowSize.width <= 0 || windowSize.height <= 0) return {};
  Size design = designSize();
  // Scales each axis on its own and turns y upwards. With a 1920 x 1080 window and a 960 x 540
  // design, (480, 270) becomes (240, 405).
  return {windowPoint.x * design.width / windowSize.width,
          (windowSize.height - windowPoint.y) * design.height / windowSize.height};
}

void Stage::setFrameInterval(double seconds) {
  // Zero, negative and NaN values are ignored, since advance() divides by the interval.
  if (seconds > 0) frameInterval_ = seconds;
}

void Stage::runFirst(Scene* scene) {
  if (!scene || running_) return;
  scene->retain();
  enter(scene);
}

void Stage::replace(Scene* scene, float fadeSeconds) {
  if (!scene) return;
  // Retained before anything is released, so that asking again for the scene already waiting
  // cannot destroy it.
  scene->retain();
  if (isFading() && switched_) {
    // The new scene is already showing through; switch again once it has.
    if (pending_) pending_->release();
    pending_ = scene;
    pendingFade_ = fadeSeconds;
    return;
  }
  // In the first half of a fade only the target changes: the running fade keeps its length and
  // progress, and fadeSeconds is not used.
  if (incoming_) incoming_->release();
  incoming_ = scene;
  if (!isFading()) {
    fadeLength_ = std::max(fadeSeconds, 0.0f);
    fadeElapsed_ = 0;
    switched_ = false;
    // Zero already means that no switch is under way, so an instant one is marked by a negative
    // length, which isFading() does not count as a fade.
    if (fadeLength_ == 0) fadeLength_ = -1;  // instant: switch at the next step
  }
}

uint8_t Stage::fadeOpacity() const {
  if (fadeLength_ <= 0) return 0;
  double half = fadeLength_ / 2;
  // Rises to 1 at the midpoint and falls back. For a fade of 1 s, both 0.25 s and 0.75 s give t =
  // 0.5 and an opacity of 128; 0.5 s gives 255.
  double t = fadeElapsed_ < half ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
  return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255));
}

// Takes over the caller's reference. running_ is set before onEnter(), so the scene already finds
// itself as the running one there.
void Stage::enter(Scene* scene) {
  running_ = scene;
  scene->onEnter();
  if (sceneObserver_) sceneObserver_(scene);
}

void Stage::leaveRunning() {
  if (!running_) return;
  Scene* old = running_;
  // Cleared first, so that code called from onExit() or cleanup() sees no running scene.
  running_ = nullptr;
  old->onExit();
  old->cleanup();
  old->release();
}

void Stage::advanceSwitch(StepTime dt) {
  if (!incoming_ && !isFading()) return;
  if (fadeLength_ < 0) {  // instant switch
    fadeLength_ = 0;
    leaveRunning();
    Scene* next = incoming_;
    // Emptied before enter(), so that a replace() made in onEnter() is kept for the next step.
    incoming_ = nullptr;
    enter(next);
    return;
  }
  fadeElapsed_ += dt;
  if (!switched_ && timeUsedUp(fadeElapsed_, fadeLength_ / 2)) {
    // Set before the scenes are called: a replace() from onExit() or onEnter() then goes to
    // pending_ and waits for the fade to end.
    switched_ = true;
    leaveRunning();
    Scene* next = incoming_;
    incoming_ = nullptr;
    enter(next);
  }
  // Not an else of the midpoint test: a fade of 0.01 s at 1/60 s per step switches and ends in the
  // same step.
  if (timeUsedUp(fadeElapsed_, fadeLength_)) {
    // The fade must be over before replace() is called below, or it would put the scene back into
    // pending_.
    fadeLength_ = 0;
    fadeElapsed_ = 0;
    switched_ = false;
    if (pending_) {
      Scene* next = pending_;
      pending_ = nullptr;
      replace(next, pendingFade_);
      next->release();  // replace() took its own reference
    }
  }
}

void Stage::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
  queued_.push_back({false, phase, id, designPoint, KeyCode::Other});
}

void Stage::queueKeyReleased(KeyCode key) {
  queued_.push_back({true, TouchPhase::Began, 0, {}, key});
}

void Stage::deliverInput() {
  // Input queued while this is delivered (from a callback) is delivered too.
  // The lists keep their room, so that a touch allocates nothing.
  for (size_t i = 0; i < queued_.size(); ++i) {
    // A copy, because a callback that queues more input may move the vector's storage.
    QueuedInput in = queued_[i];
    // Checked for each event, so a callback that starts a fade also silences the rest of the
    // queue. Skipped input is dropped, not kept for later.
    if (isFading() || !running_) continue;  // nothing is heard through a fade
    if (in.isKey) {
      input_->dispatchKeyReleased(in.key);
      continue;
    }
    auto held = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.id == in.id; });
    if (held == touches_.end()) held = touches_.insert(touches_.end(), Touch{});
    Touch& touch = *held;
    touch.id = in.id;
    if (in.phase == TouchPhase::Began) {
      touch.startLocation = touch.previous = touch.location = in.point;
    } else {
      touch.previous = touch.location;
      touch.location = in.point;
    }
    // Copied because erase() ends the life of the entry that touch refers to.
    Touch copy = touch;
    if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) touches_.erase(held);
    input_->dispatchTouch(in.phase, copy, running_);
  }
  queued_.clear();
}

void Stage::step() {
  if (!framesRunning_) return;
  auto dt = static_cast<StepTime>(frameInterval_);
  deliverInput();
  advanceSwitch(dt);
  actions_->tick(dt);
  scheduler_->tickUpdates(dt);
  scheduler_->tickTimers(dt);
  if (running_) {
    RetainScope keep(running_);
    running_->stepWorld(dt);
  }
  releasePool_->drain();
  ++frameCount_;
  draws_.step = frameCount_;
}

void Stage::advance(double seconds) {
  // Time does not run backwards, and a NaN or a negative count cast to an
  // unsigned one would step for ages.
  if (!(seconds > 0)) return;
  // Rounded to the nearest step: at 1/60 s, 0.1 s gives 6 steps, 0.02 s gives 1 and 0.005 s none.
  auto steps = static_cast<uint64_t>(std::llround(seconds / frameInterval_));
  for (uint64_t i = 0; i < steps; ++i) step();
}

void Stage::draw(Renderer& renderer) {
  draws_.lastDrawn = frameCount_;
  if (running_) running_->visit(renderer, Transform::identity(), 255);
  if (uint8_t cover = fadeOpacity()) {
    Size design = designSize();
    renderer.fillRect(Transform::identity(), Rect(0, 0, design.width, design.height),
                      {0, 0, 0, cover});
  }
}

}  // namespace engine
