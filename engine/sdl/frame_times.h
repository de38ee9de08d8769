#pragma once

#include <array>
#include <cstdint>

namespace engine {

// What a stretch of shown frames came to, times in seconds.
struct FrameSummary {
  uint64_t frames = 0;  // every frame of the stretch, whether the ring still holds it or not
  uint64_t missed = 0;  // frames later than their deadline
  double p50 = 0;       // these three over the stretch's latest kCapacity frames
  double p99 = 0;
  double max = 0;
};

// The time between the pictures a window shows, kept in a fixed ring so that
// recording one costs a store and a compare; the percentiles are worked out
// only when a summary is asked for.
class FrameTimes {
 public:
  // A minute of frames at 60 a second.
  static constexpr int kCapacity = 3600;
  // A frame misses its deadline when its picture comes more than half a step
  // late: one step's time, or more, went by without a picture.
  static constexpr double kLateBy = 1.5;

  // seconds since the picture before; interval is the step the stage runs at.
  void record(double seconds, double interval);
  // The frames since the last summary, then starts a new stretch.
  FrameSummary takeSummary();

 private:
  std::array<float, kCapacity> times_{};
  std::array<float, kCapacity> sorted_{};  // takeSummary's scratch
  int next_ = 0;                           // where the next time goes
  uint64_t frames_ = 0;
  uint64_t missed_ = 0;
};

}  // namespace engine
