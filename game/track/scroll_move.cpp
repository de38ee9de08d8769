/*
 * Moves its target in a straight line by the share of time elapsed; arm only resets the state, and
 * the first step after it reads the start position.
 */
#include "track/scroll_move.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

ScrollMove* ScrollMove::create(std::function<void()> landed) {
  if (!engine::haveStage("a scroll move")) return nullptr;
  return engine::autoreleased(new ScrollMove(std::move(landed)));
}

void ScrollMove::arm(float seconds, float x) {
  seconds_ = std::max(seconds, 0.0f);
  to_ = {x, 0};
  fresh_ = true;
  done_ = false;
  stopped_ = false;
}

engine::StepTime ScrollMove::step(engine::StepTime dt) {
  if (done_ || !target_) return dt;
  if (fresh_) {
    from_ = target_->position();
    elapsed_ = 0;
    fresh_ = false;
  }
  elapsed_ += dt;
  if (!engine::timeUsedUp(elapsed_, seconds_)) {
    auto t = static_cast<float>(elapsed_ / seconds_);
    target_->setPosition(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
    return 0;
  }
  target_->setPosition(to_);
  // Called before done_ is set, so a landing that arms again leaves fresh_ true and the action
  // unfinished.
  if (landed_) landed_();
  // Armed again from the landing: the next move starts with the next step.
  if (fresh_) return 0;
  done_ = true;
  // The time left over: landing at 1.04 s in a 1 s move returns 0.04.
  return static_cast<float>(std::max(0.0, elapsed_ - seconds_));
}
