#pragma once
// Arrows on their way. A wave's countdown shows where each arrow will cross
// the screen three seconds of run time before it is launched from beyond the
// right edge, too fast to dodge once it is in sight; a player who has seen the
// countdown plans for it. The watch keeps each countdown it has seen, counts
// the frames the run went on since (the arrow's clock stops when the run is
// held), and hands the planner the arrow where it will be.

#include <vector>

#include "bot/sight.h"
#include "checker/map_checker.h"
#include "track/arrow_flight.h"

namespace bot {

class ArrowWatch {
 public:
  // Room for two waves' arrows, so that the first wave allocates nothing.
  ArrowWatch() { expected_.reserve(2 * arrow_flight::kMostPerWave); }
  // After a frame: what the screen shows, and whether the run went on in it.
  void update(const Sight& sight, bool runWentOn);
  // The arrows not in sight yet, in the planner's frame (the screen's now);
  // item is -1 for each.
  void addExpected(std::vector<map_checker::Hazard>& hazards) const;
  // Whether a hazard first seen this frame is an arrow the watch expected
  // (its speed cannot be seen from one frame).
  bool isExpectedArrow(const engine::Rect& box) const;

 private:
  struct Expected {
    engine::Rect launchBox;
    int framesOn = 0;      // frames the run went on since the countdown was seen
    bool held = false;     // the run was held since: the launch may be a tick off
    bool inSight = false;  // the arrow itself has been seen: the planner sees it
  };
  // Where an expected arrow is on the screen now (beyond the right edge before its launch).
  engine::Rect predicted(const Expected& e) const;

  std::vector<Expected> expected_;
};

}  // namespace bot
