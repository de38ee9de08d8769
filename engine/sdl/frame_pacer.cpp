#include "engine/sdl/frame_pacer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/step_time.h"

namespace engine {
namespace {
double wallSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

FramePacer::FramePacer(Clock clock, double maxStall)
    : clock_(clock ? std::move(clock) : Clock(wallSeconds)), maxStall_(maxStall), last_(clock_()) {}

int FramePacer::stepsDue(double interval) {
  double now = clock_();
  double elapsed = std::clamp(now - last_, 0.0, maxStall_);
  last_ = now;
  if (interval <= 0) return 0;
  accumulated_ += elapsed;
  // Sums of a binary fraction such as 1/60 drift below whole steps; a step
  // that is due within the slack is taken now rather than a frame late.
  double steps = std::floor((accumulated_ + kTimeSlack) / interval);
  accumulated_ = std::max(0.0, accumulated_ - steps * interval);
  return static_cast<int>(steps);
}

void FramePacer::reset() {
  last_ = clock_();
  accumulated_ = 0;
}

}  // namespace engine
