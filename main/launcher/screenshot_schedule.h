#pragma once
// Which pictures a run takes after which step.

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/command_line.h"

namespace flipside {

// Whole steps of frameInterval in a span of simulated seconds (to the nearest step).
uint64_t stepsIn(double seconds, double frameInterval);

class ScreenshotSchedule {
 public:
  ScreenshotSchedule(const std::vector<ScreenshotRequest>& requests, double frameInterval);
  // The files to write now that `frame` steps have run, in the order they were
  // asked for; each is handed out once. Frame 0 is the picture before any step.
  std::vector<std::string> takeDue(uint64_t frame);
  // The step after which the last picture is due; 0 when none was asked for.
  uint64_t lastFrame() const;
  bool empty() const { return pending_.empty(); }

 private:
  struct Pending {
    uint64_t frame;
    std::string file;
  };
  std::vector<Pending> pending_;  // by frame, then by request order
};

}  // namespace flipside
