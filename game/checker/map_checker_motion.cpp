/*
 * Carries a RunnerPose through its vertical moves. applyPress begins a new move or refuses the
 * press, moveOf derives the move's target, time and easing from the pose alone, and stepFrame
 * counts the steps, places y and calls finish at the end. A caller applies the press before
 * stepping, so that the new move gets its first step in that frame.
 */
#include "checker/map_checker_motion.h"

#include "engine/action/action.h"

namespace map_checker {
namespace {

namespace tuning = runner_tuning;

struct Move {
  float to;
  float seconds;
  float (*ease)(float);
};

float linear(float t) { return t; }

// Rises aim relative to where they began, so a double jump adds its full height at any point of a
// jump; the other moves aim at a fixed y. Times of rises and falls grow with distance: a fall from
// 150 points above kBaseY lasts 1.5 times kFallTime.
Move moveOf(const RunnerPose& pose) {
  switch (pose.motion) {
    case Motion::Rise:
      return {pose.moveFromY + tuning::kJumpHeight, tuning::kJumpHeight / 100 * tuning::kJumpUpTime,
              engine::easing::sineOut};
    case Motion::DoubleRise:
      return {pose.moveFromY + tuning::kDoubleJumpHeight,
              tuning::kDoubleJumpHeight / 100 * tuning::kJumpUpTime, engine::easing::sineOut};
    case Motion::Fall:
      return {kBaseY, (pose.moveFromY - kBaseY) / 100 * tuning::kFallTime, engine::easing::sineIn};
    case Motion::FlipDown:
      return {kUnderY, tuning::kFlipTime, linear};
    case Motion::FlipUp:
      return {kBaseY, tuning::kFlipTime, linear};
    case Motion::Run:
    case Motion::UnderRun:
      break;
  }
  return {pose.y, 0, linear};
}

// Each change of motion goes through here, so that no step count carries over into the next move.
void begin(RunnerPose& pose, Motion motion) {
  pose.motion = motion;
  pose.moveFromY = pose.y;
  pose.moveSteps = 0;
}

// The call-back at the end of a move.
void finish(RunnerPose& pose) {
  switch (pose.motion) {
    case Motion::Rise:
    case Motion::DoubleRise:
      begin(pose, Motion::Fall);
      return;
    case Motion::FlipDown:
      begin(pose, Motion::UnderRun);
      return;
    case Motion::Fall:
    case Motion::FlipUp:
      // The flag outlives the fall after a double rise, so a further jump press is refused until
      // the runner is back on top.
      pose.doubleJumped = false;
      begin(pose, Motion::Run);
      return;
    case Motion::Run:
    case Motion::UnderRun:
      return;
  }
}

}  // namespace

const char* pressName(Press press) {
  switch (press) {
    case Press::None: return "wait";
    case Press::Jump: return "jump";
    case Press::Down: return "down";
  }
  return "?";
}

const char* motionName(Motion motion) {
  switch (motion) {
    case Motion::Run: return "running on top";
    case Motion::UnderRun: return "running below";
    case Motion::Rise: return "rising";
    case Motion::DoubleRise: return "rising in a double jump";
    case Motion::Fall: return "falling";
    case Motion::FlipDown: return "flipping down";
    case Motion::FlipUp: return "flipping up";
  }
  return "?";
}

bool applyPress(RunnerPose& pose, Press press) {
  switch (press) {
    case Press::None:
      return false;
    case Press::Down:
      if (pose.motion != Motion::Run) return false;
      begin(pose, Motion::FlipDown);
      return true;
    case Press::Jump:
      switch (pose.motion) {
        case Motion::UnderRun:
          begin(pose, Motion::FlipUp);
          return true;
        case Motion::Run:
          begin(pose, Motion::Rise);
          return true;
        case Motion::Rise:
        case Motion::Fall:
          if (pose.doubleJumped) return false;
          pose.doubleJumped = true;
          begin(pose, Motion::DoubleRise);
          return true;
        case Motion::DoubleRise:
        case Motion::FlipDown:
        case Motion::FlipUp:
          return false;
      }
  }
  return false;
}

void stepFrame(RunnerPose& pose) {
  if (pose.running()) return;
  Move move = moveOf(pose);
  ++pose.moveSteps;
  double elapsed = pose.moveSteps * static_cast<double>(kFrameSeconds);
  // Testing the end before the division lets a move of zero length finish without dividing by
  // zero. Setting y to the exact target keeps easing remainders out of the next moveFromY.
  if (elapsed + kStepSlack >= move.seconds) {
    pose.y = move.to;
    finish(pose);
    return;
  }
  float t = move.ease(static_cast<float>(elapsed / move.seconds));
  pose.y = pose.moveFromY + (move.to - pose.moveFromY) * t;
}

}  // namespace map_checker
