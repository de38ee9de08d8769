#pragma once
// How long the bot's plans take: a histogram of fixed size, so that an
// hour-long game keeps no more than a minute's, read back as percentiles.

#include <array>
#include <cstdint>

namespace bot {

class PlanTimes {
 public:
  // Buckets of a twentieth of a decade from 0.1 us to 1 s: percentiles read
  // back within 12 % of the truth.
  static constexpr int kPerDecade = 20;
  static constexpr double kLowest = 0.1;
  static constexpr int kBuckets = 7 * kPerDecade;

  void record(double micros);
  uint64_t count() const { return count_; }
  // The time (microseconds) that fraction p (0 to 1) of the plans took at most:
  // the upper edge of its bucket (the worst time in the last); 0 when none was recorded.
  double percentile(double p) const;
  double worst() const { return worst_; }

 private:
  std::array<uint64_t, kBuckets> buckets_{};
  uint64_t count_ = 0;
  double worst_ = 0;
};

}  // namespace bot
