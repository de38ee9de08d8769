#pragma once
// A move that is armed again for its next leg rather than built anew: a node
// that moves all the time (the track's scroll, the runner's jumps and falls,
// a skill's bullets) builds its one move action once. The leg that lands
// calls landed(), which may arm the next leg from inside the landing; that
// leg starts with the next step, as a move run from a call-back would.

#include <functional>

#include "engine/action/action.h"

namespace engine {

class ArmedMove : public Action {
 public:
  // Reshapes a leg's progress (the easing::* curves); null for a steady move.
  using Curve = float (*)(float);

  // Autoreleased; null without a stage.
  static ArmedMove* create(std::function<void()> landed);
  explicit ArmedMove(std::function<void()> landed) : landed_(std::move(landed)) {}

  // The next leg: to `to` in seconds along curve, from wherever the node
  // stands when the move next steps. The time left over in the step of a
  // landing is not carried into a leg armed from it. The move must still be
  // run on its node if it is not running there.
  void arm(float seconds, Vec2 to, Curve curve = nullptr);
  // The next leg along a curved path, relative to wherever the node stands
  // when the move next steps, step for step where a bezierBy puts it.
  void arm(float seconds, const BezierPath& path);
  StepTime step(StepTime dt) override;
  float duration() const override { return seconds_; }

 private:
  std::function<void()> landed_;
  Curve curve_ = nullptr;
  float seconds_ = 0;
  Vec2 from_, to_;
  // A curved leg follows path_ from from_; a straight one goes to to_.
  bool curved_ = false;
  BezierPath path_;
  double elapsed_ = 0;
  bool fresh_ = false;
};

}  // namespace engine
