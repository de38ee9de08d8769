#pragma once
// The track's scroll: one steady move to the left per segment. The move that
// lands is armed again for the next segment from inside its own landing, so
// that a run of any length builds its scroll action once.

#include <functional>

#include "engine/action/action.h"

class ScrollMove : public engine::Action {
 public:
  // Autoreleased; landed() runs in the step where a move lands, and may arm the next.
  static ScrollMove* create(std::function<void()> landed);
  explicit ScrollMove(std::function<void()> landed) : landed_(std::move(landed)) {}

  // The next move: to (x, 0) in seconds, from wherever the node stands when
  // the move next steps. The time left over in the step of a landing is not
  // carried into the next move.
  void arm(float seconds, float x);
  engine::StepTime step(engine::StepTime dt) override;
  float duration() const override { return seconds_; }

 private:
  std::function<void()> landed_;
  float seconds_ = 0;
  engine::Vec2 from_, to_;
  double elapsed_ = 0;
  bool fresh_ = false;
};
