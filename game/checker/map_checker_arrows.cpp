// The walk of a map with a wave's arrow crossing it.
#include <cstdio>

#include "checker/map_checker.h"
#include "runner/runner_tuning.h"
#include "track/arrow_flight.h"

namespace map_checker {

Verdict checkArrows(const MapLayout& layout, const ArrowSweep& sweep, const CheckOptions& options) {
  const std::vector<Hazard> hazards = hazardsOf(layout);
  const float startX = -kHandoverLead;
  const float goalX = layout.width - kHandoverLead;
  // The runner and the arrow close in on each other at the sum of their speeds.
  const float closing = runner_tuning::kScrollSpeed - arrow_flight::kSpeed;
  std::vector<Hazard> withArrow = hazards;
  withArrow.push_back({});
  for (Motion entry : {Motion::Run, Motion::UnderRun}) {
    PlanStart start;
    start.pose.motion = entry;
    start.pose.y = entry == Motion::UnderRun ? kUnderY : kBaseY;
    start.pose.moveFromY = start.pose.y;
    start.x = startX;
    start.decideFirst = true;
    for (float place = 0; place < layout.width; place += sweep.placeStep) {
      // Where the arrow's front is at the start, so that it meets the runner's centre at place.
      float arrowX = startX + (place - startX) * closing / runner_tuning::kScrollSpeed;
      for (float y = arrow_flight::kLowest; y <= arrow_flight::kHighest; y += sweep.heightStep) {
        withArrow.back() = {
            {arrowX, y, sweep.arrow.width, sweep.arrow.height}, arrow_flight::kSpeed, -1};
        if (findPlan(start, withArrow, {goalX, options.margin}).found) continue;
        char text[200];
        std::snprintf(text, sizeof text,
                      ": %s, an arrow at height %.0f crossing the runner at x = %.0f leaves no way",
                      motionName(entry), y, place);
        return {false, layout.path + text};
      }
    }
  }
  return {true, {}};
}

}  // namespace map_checker
