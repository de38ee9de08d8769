#pragma once
// The runner's vertical moves as the engine plays them, one 1/60 s step at a
// time, for planning. The map checker and the autoplay bot try many press
// sequences on this model instead of on the real runner; it follows the
// runner's moves (timed moves with sine easing chained by their call-backs,
// the state's body box) and the engine's action stepping (a move started by a
// press steps in that same frame; one started by a call-back steps from the
// next frame; a move ends in the step where its time is used up).

#include <cstdint>

#include "engine/base/geometry.h"
#include "runner/runner_tuning.h"

namespace map_checker {

inline constexpr float kFrameSeconds = 1.0f / 60;  // the engine's fixed step
inline constexpr float kTickSeconds = 0.04f;       // the game's tick: one decision per tick
inline constexpr float kFrameScroll = runner_tuning::kScrollSpeed * kFrameSeconds;
// The engine's slack for steps of 1/60 s that do not add up exactly: a move
// (or a timer) whose time is used up within it ends in that step.
inline constexpr double kStepSlack = 1e-6;

// Body boxes from the hero's content size: 50 x 100 running, 50 x 50 otherwise.
inline constexpr float kRunWidth = runner_tuning::kHeroWidth / 5;
inline constexpr float kRunHeight = runner_tuning::kHeroHeight - 20;
inline constexpr float kJumpHeightBox = runner_tuning::kHeroHeight / 2 - 10;
// Where the runner stands on top (its box on y = 155) and below (its box under y = 145).
inline constexpr float kBaseY = kRunHeight / 2 + runner_tuning::kTrackTop;
inline constexpr float kUnderY = kBaseY - kRunHeight - 10;

enum class Motion : uint8_t {
  Run,         // running on top
  UnderRun,    // running on the underside
  Rise,        // the first jump's rise
  DoubleRise,  // the double jump's rise
  Fall,        // falling back to the top after a rise
  FlipDown,    // to the underside
  FlipUp,      // back to the top
};

enum class Press : uint8_t {
  None,  // wait
  Jump,  // the jump-up button: jump, double jump, or flip back up from the underside
  Down,  // the jump-down button: flip to the underside
};

const char* pressName(Press press);
const char* motionName(Motion motion);

// Where the runner is in its moves.
struct RunnerPose {
  Motion motion = Motion::Run;
  float y = kBaseY;          // centre of the body box
  float moveFromY = kBaseY;  // where the current timed move began
  int moveSteps = 0;         // steps the current move has had
  bool doubleJumped = false;

  // Standing on the top or the underside: the moves a map may hand over in.
  bool running() const { return motion == Motion::Run || motion == Motion::UnderRun; }
  // The body box with the runner's centre at track x.
  engine::Rect box(float x) const {
    float height = running() ? kRunHeight : kJumpHeightBox;
    return {x - kRunWidth / 2, y - height / 2, kRunWidth, height};
  }
};

// What std::lround gives, without its library call on every search step: a
// float and a half add up exactly in a double (or too small to matter), and
// the truncation of the sum rounds halves away from zero.
inline long roundHalfAway(float value) {
  double d = value;
  return d >= 0 ? static_cast<long>(d + 0.5) : -static_cast<long>(0.5 - d);
}

// Starts the move a press asks for, as the runner would; false (and the pose
// unchanged) when the runner ignores the press in its current move.
bool applyPress(RunnerPose& pose, Press press);
// One engine step of the current move, ending it (and entering the next) when its time is up.
void stepFrame(RunnerPose& pose);

}  // namespace map_checker
