#include "engine/action/armed_move.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {

ArmedMove* ArmedMove::create(std::function<void()> landed) {
  if (!haveStage("a move")) return nullptr;
  return autoreleased(new ArmedMove(std::move(landed)));
}

void ArmedMove::arm(float seconds, Vec2 to, Curve curve) {
  seconds_ = std::max(seconds, 0.0f);
  to_ = to;
  curve_ = curve;
  curved_ = false;
  fresh_ = true;
  done_ = false;
  stopped_ = false;
}

void ArmedMove::arm(float seconds, const BezierPath& path) {
  arm(seconds, {}, nullptr);
  curved_ = true;
  path_ = path;
}

StepTime ArmedMove::step(StepTime dt) {
  if (done_ || !target_) return dt;
  if (fresh_) {
    from_ = target_->position();
    if (curved_) to_ = from_ + path_.end;
    elapsed_ = 0;
    fresh_ = false;
  }
  elapsed_ += dt;
  if (!timeUsedUp(elapsed_, seconds_)) {
    auto t = static_cast<float>(elapsed_ / seconds_);
    if (curve_) t = curve_(t);
    // A curve may reach 1 before the time is up: the leg is then where it lands.
    if (t >= 1.0f) {
      target_->setPosition(to_);
    } else if (curved_) {
      target_->setPosition(from_ + path_.at(t));
    } else {
      target_->setPosition(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
    }
    return 0;
  }
  target_->setPosition(to_);
  if (landed_) landed_();
  // Armed again from the landing: the next leg starts with the next step.
  if (fresh_) return 0;
  done_ = true;
  return static_cast<float>(std::max(0.0, elapsed_ - seconds_));
}

}  // namespace engine
