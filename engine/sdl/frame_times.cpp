#include "engine/sdl/frame_times.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimes::record(double seconds, double interval) {
  times_[static_cast<size_t>(next_)] = static_cast<float>(seconds);
  next_ = (next_ + 1) % kCapacity;
  ++frames_;
  if (seconds > interval * kLateBy) ++missed_;
}

FrameSummary FrameTimes::takeSummary() {
  FrameSummary summary;
  summary.frames = frames_;
  summary.missed = missed_;
  const int held = static_cast<int>(std::min<uint64_t>(frames_, kCapacity));
  if (held > 0) {
    // The latest held times end just before next_.
    for (int i = 0; i < held; ++i) {
      sorted_[static_cast<size_t>(i)] =
          times_[static_cast<size_t>((next_ - held + i + kCapacity) % kCapacity)];
    }
    auto rank = [&](double p) {
      // The nearest rank: the smallest time with at least p of them at or below it.
      auto at = sorted_.begin() + std::max(0, static_cast<int>(std::ceil(p * held)) - 1);
      std::nth_element(sorted_.begin(), at, sorted_.begin() + held);
      return static_cast<double>(*at);
    };
    summary.p50 = rank(0.5);
    summary.p99 = rank(0.99);
    summary.max = *std::max_element(sorted_.begin(), sorted_.begin() + held);
  }
  frames_ = 0;
  missed_ = 0;
  return summary;
}

}  // namespace engine
