#include "bot/pose_tracker.h"

#include <cmath>

namespace bot {
namespace {

using map_checker::Motion;
using map_checker::Press;
using map_checker::RunnerPose;

// The model follows the engine's own stepping; what is left is float rounding.
constexpr float kSameHeight = 0.05f;

RunnerPose standing(Motion motion) {
  RunnerPose pose;
  pose.motion = motion;
  pose.y = motion == Motion::UnderRun ? map_checker::kUnderY : map_checker::kBaseY;
  pose.moveFromY = pose.y;
  return pose;
}

bool plannable(const SeenRunner& runner) {
  return runner.present && !runner.falling && runner.state != RUNNER_DROP_FROM_AIR &&
         runner.state != RUNNER_DROP_TO_LAND && runner.state != RUNNER_ROTATE_UP;
}

}  // namespace

bool looksLike(Motion motion, runnerState state) {
  switch (motion) {
    case Motion::Run:
      return state == RUNNER_RUN;
    case Motion::UnderRun:
      return state == RUNNER_DOWN_RUN;
    case Motion::Rise:
      return state == RUNNER_JUMP_UP;
    case Motion::DoubleRise:
      return state == RUNNER_DOUBLE_JUMP_UP;
    case Motion::Fall:
      return state == RUNNER_JUMP_DOWN;
    case Motion::FlipDown:
    case Motion::FlipUp:
      return state == RUNNER_ROTATE_DOWN;
  }
  return false;
}

std::optional<RunnerPose> PoseTracker::update(const SeenRunner& runner, Press pressed) {
  if (!plannable(runner)) {
    pose_.reset();
    return pose_;
  }
  if (runner.state == RUNNER_RUN || runner.state == RUNNER_DOWN_RUN) {
    // Standing on the track says everything: the height, and a double jump to come.
    pose_ = standing(runner.state == RUNNER_RUN ? Motion::Run : Motion::UnderRun);
    return pose_;
  }
  if (pose_) {
    // The step that just ran took the press or not, and moved the runner or
    // not (a panel, a prompt or the skill's show holds it): the first guess
    // the screen agrees with is what happened.
    RunnerPose guesses[4] = {*pose_, *pose_, *pose_, *pose_};
    bool pressTaken = pressed != Press::None && map_checker::applyPress(guesses[0], pressed);
    if (pressTaken) {
      map_checker::applyPress(guesses[3], pressed);
      map_checker::stepFrame(guesses[0]);
    }
    map_checker::stepFrame(guesses[1]);
    for (int i = pressTaken ? 0 : 1; i < (pressTaken ? 4 : 3); ++i) {
      const RunnerPose& guess = guesses[i];
      if (looksLike(guess.motion, runner.state) && std::fabs(guess.y - runner.y) < kSameHeight) {
        pose_ = guess;
        return pose_;
      }
    }
  }
  // A move the bot did not see start: wait for the runner to stand again.
  if (pose_) ++resyncs_;
  pose_.reset();
  return pose_;
}

}  // namespace bot
