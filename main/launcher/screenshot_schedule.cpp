/*
 * Turns the times at which pictures are wanted into step counts and hands out the files as the run
 * reaches them. The constructor sorts by step, so takeDue can cut the due entries off the front
 * and lastFrame can read the back. Taken entries are gone, so lastFrame falls to 0 once the list
 * is empty.
 */
#include "launcher/screenshot_schedule.h"

#include <algorithm>
#include <cmath>

namespace flipside {

uint64_t stepsIn(double seconds, double frameInterval) {
  // A negative quotient would wrap to a huge unsigned count.
  if (seconds <= 0 || frameInterval <= 0) return 0;
  return static_cast<uint64_t>(std::llround(seconds / frameInterval));
}

ScreenshotSchedule::ScreenshotSchedule(const std::vector<ScreenshotRequest>& requests,
                                       double frameInterval) {
  for (const ScreenshotRequest& r : requests) {
    pending_.push_back({stepsIn(r.seconds, frameInterval), r.file});
  }
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.frame < b.frame; });
}

std::vector<std::string> ScreenshotSchedule::takeDue(uint64_t frame) {
  std::vector<std::string> due;
  // Earlier frames count as due too, so a skipped step loses no picture.
  auto firstLater = std::find_if(pending_.begin(), pending_.end(),
                                 [frame](const Pending& p) { return p.frame > frame; });
  for (auto it = pending_.begin(); it != firstLater; ++it) due.push_back(it->file);
  pending_.erase(pending_.begin(), firstLater);
  return due;
}

uint64_t ScreenshotSchedule::lastFrame() const {
  return pending_.empty() ? 0 : pending_.back().frame;
}

}  // namespace flipside
