#pragma once
// The bot's idea of where the runner is in its moves. A player sees the
// runner's animation and height, not how long its move has run; the bot
// keeps that in step itself, on the planner's model of the moves: the press
// it made, one model step per frame, and whatever of that the screen
// confirms (a frame in which the run stood still, a press the game ignored).

#include <optional>

#include "bot/sight.h"
#include "checker/map_checker_motion.h"

namespace bot {

class PoseTracker {
 public:
  // After a step: the runner as seen now, and the press the bot made before
  // that step, if any. Returns the pose the planner can start from, or
  // nothing while the runner is in no move the planner knows (dropping in,
  // dying) or the screen agrees with no step of the model.
  std::optional<map_checker::RunnerPose> update(const SeenRunner& runner,
                                                map_checker::Press pressed);
  // Times the screen disagreed with every guess and the pose was taken afresh.
  int resyncs() const { return resyncs_; }

 private:
  std::optional<map_checker::RunnerPose> pose_;
  int resyncs_ = 0;
};

// Whether the model's move is the one the animation shows.
bool looksLike(map_checker::Motion motion, runnerState state);

}  // namespace bot
