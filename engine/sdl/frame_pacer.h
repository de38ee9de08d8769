#pragma once

#include <functional>

namespace engine {

// Fixed steps paced by a clock: an accumulator of elapsed time, with a stall
// longer than maxStall counted as maxStall (never replayed in full).
class FramePacer {
 public:
  // Seconds on a monotonic clock.
  using Clock = std::function<double()>;
  static constexpr double kDefaultMaxStall = 0.25;
  // The wall clock (SDL's performance counter) by default.
  explicit FramePacer(Clock clock = {}, double maxStall = kDefaultMaxStall);
  // Whole steps of interval seconds due since the last call; the rest carries over.
  int stepsDue(double interval);
  // Forgets the time so far (after frames were stopped).
  void reset();
  // The pacer's clock now, seconds.
  double now() const { return clock_(); }

 private:
  Clock clock_;
  double maxStall_;
  double last_;
  double accumulated_ = 0;
};

}  // namespace engine
