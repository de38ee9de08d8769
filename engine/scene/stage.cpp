/*
 * Runs the program one fixed step at a time: queued input, scene switching, actions, updates,
 * timers, physics, drawing, then the release pool. Input and replace() are only recorded when they
 * arrive and take effect inside step(), so a scene is not swapped out under the code that asks for
 * it. The stage holds one reference to each scene in running_, incoming_ and pending_, and hands
 * it on when a scene moves between them.
 */
#include "engine/scene/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/time/scheduler.h"

namespace engine {
namespace {
Stage* currentStage = nullptr;
}

Stage::Stage() {
  if (currentStage) log::error("engine", "a second stage was created; the first one is replaced");
  currentStage = this;
}

Stage::~Stage() {
  leaveRunning();
  for (Scene** s : {&incoming_, &pending_}) {
    if (*s) (*s)->release();
    *s = nullptr;
  }
  ReleasePool::instance().drain();
  ActionRunner::instance().clear();
  Scheduler::instance().clear();
  InputDispatcher::instance().clear();
  if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() { return currentStage; }

Vec2 Stage::toDesign(Vec2 windowPoint, Size windowSize) const {
  if (windowSize.width <= 0 || windowSize.height <= 0) return {};
  // Window y grows downwards and design y upwards, hence the flip. With a 960x640 design in a
  // 1920x1280 window, (480, 320) becomes (240, 480).
  return {windowPoint.x * designSize_.width / windowSize.width,
          (windowSize.height - windowPoint.y) * designSize_.height / windowSize.height};
}

void Stage::setFrameInterval(double seconds) {
  if (seconds > 0) frameInterval_ = seconds;
}

void Stage::runFirst(Scene* scene) {
  if (!scene || running_) return;
  scene->retain();
  enter(scene);
}

void Stage::replace(Scene* scene, float fadeSeconds) {
  if (!scene) return;
  scene->retain();
  if (isFading() && switched_) {
    // The new scene is already showing through; switch again once it has.
    if (pending_) pending_->release();
    pending_ = scene;
    pendingFade_ = fadeSeconds;
    return;
  }
  // Before the midpoint a later request takes the place of the waiting scene, but the fade under
  // way keeps its own length and progress.
  if (incoming_) incoming_->release();
  incoming_ = scene;
  if (!isFading()) {
    fadeLength_ = std::max(fadeSeconds, 0.0f);
    fadeElapsed_ = 0;
    switched_ = false;
    if (fadeLength_ == 0) fadeLength_ = -1;  // instant: switch at the next step
  }
}

uint8_t Stage::fadeOpacity() const {
  if (fadeLength_ <= 0) return 0;
  double half = fadeLength_ / 2;
  // Rises to full black at the midpoint and falls again: in a 1 s fade, 0.25 s and 0.75 s both
  // give t = 0.5 and an opacity of 128.
  double t = fadeElapsed_ < half ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
  return static_cast<uint8_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255));
}

void Stage::enter(Scene* scene) {
  running_ = scene;
  scene->onEnter();
  if (sceneObserver_) sceneObserver_(scene);
}

void Stage::leaveRunning() {
  if (!running_) return;
  Scene* old = running_;
  // Cleared first, so code run by onExit() or cleanup() finds no running scene; the release comes
  // last because it may destroy the scene.
  running_ = nullptr;
  old->onExit();
  old->cleanup();
  old->release();
}

void Stage::advanceSwitch(float dt) {
  if (!incoming_ && !isFading()) return;
  if (fadeLength_ < 0) {  // instant switch
    fadeLength_ = 0;
    leaveRunning();
    Scene* next = incoming_;
    // Emptied before enter(), so that a replace() from the new scene's onEnter() does not release
    // the scene being entered.
    incoming_ = nullptr;
    enter(next);
    return;
  }
  fadeElapsed_ += dt;
  if (!switched_ && fadeElapsed_ + 1e-9 >= fadeLength_ / 2) {
    switched_ = true;
    leaveRunning();
    Scene* next = incoming_;
    incoming_ = nullptr;
    enter(next);
  }
  if (fadeElapsed_ + 1e-9 >= fadeLength_) {
    fadeLength_ = 0;
    fadeElapsed_ = 0;
    switched_ = false;
    if (pending_) {
      Scene* next = pending_;
      pending_ = nullptr;
      // The fade state was reset above, so this starts a fresh fade, counted from the next step,
      // instead of queueing the scene again.
      replace(next, pendingFade_);
      next->release();  // replace() took its own reference
    }
  }
}

void Stage::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
  input_.push_back({false, phase, id, designPoint, KeyCode::Other});
}

void Stage::queueKeyReleased(KeyCode key) {
  input_.push_back({true, TouchPhase::Began, 0, {}, key});
}

void Stage::deliverInput() {
  while (!input_.empty()) {
    QueuedInput in = input_.front();
    input_.pop_front();
    if (isFading() || !running_) continue;  // nothing is heard through a fade
    if (in.isKey) {
      InputDispatcher::instance().dispatchKeyReleased(in.key);
      continue;
    }
    Touch& touch = touches_[in.id];
    touch.id = in.id;
    if (in.phase == TouchPhase::Began) {
      touch.startLocation = touch.previous = touch.location = in.point;
    } else {
      touch.previous = touch.location;
      touch.location = in.point;
    }
    Touch copy = touch;
    if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) touches_.erase(in.id);
    InputDispatcher::instance().dispatchTouch(in.phase, copy, running_);
  }
}

void Stage::step() {
  if (!framesRunning_) return;
  auto dt = static_cast<float>(frameInterval_);
  deliverInput();
  // Follows the input so that an instant replace() from a listener switches in this same step; one
  // made by an action or timer waits for the next.
  advanceSwitch(dt);
  ActionRunner::instance().tick(dt);
  Scheduler::instance().tickUpdates(dt);
  Scheduler::instance().tickTimers(dt);
  if (running_) {
    RetainScope keep(running_);
    running_->stepWorld(dt);
  }
  if (renderer_) draw(*renderer_);
  ReleasePool::instance().drain();
  ++frames_;
}

void Stage::advance(double seconds) {
  // Rounded, since a quotient such as 5.9999 would lose a step if truncated.
  auto steps = static_cast<uint64_t>(std::llround(seconds / frameInterval_));
  for (uint64_t i = 0; i < steps; ++i) step();
}

void Stage::draw(Renderer& renderer) {
  if (running_) running_->visit(renderer, Transform::identity(), 255);
  if (uint8_t cover = fadeOpacity()) {
    renderer.fillRect(Transform::identity(), Rect(0, 0, designSize_.width, designSize_.height),
                      {0, 0, 0, cover});
  }
}

}  // namespace engine
