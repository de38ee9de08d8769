/*
 * Files each plan's time in logarithmic buckets and reads a percentile back by summing the counts
 * from the fastest bucket up.
 */
#include "bot/plan_times.h"

#include <algorithm>
#include <cmath>

namespace bot {

void PlanTimes::record(double micros) {
  // Times below kLowest count as kLowest, so the logarithm is never negative. 25 us gives
  // log10(250) * 20 = 47.96, bucket 47, whose upper edge reads back as 25.1.
  double decades = std::log10(std::max(micros, kLowest) / kLowest);
  int bucket = std::min(kBuckets - 1, static_cast<int>(decades * kPerDecade));
  ++buckets_[static_cast<size_t>(bucket)];
  ++count_;
  worst_ = std::max(worst_, micros);
}

double PlanTimes::percentile(double p) const {
  if (count_ == 0) return 0;
  auto wanted =
      static_cast<uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_)));
  uint64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[static_cast<size_t>(i)];
    // At least one plan is wanted, or p = 0 would stop at an empty first bucket.
    if (seen >= std::max<uint64_t>(wanted, 1)) {
      // The last bucket holds everything slower than its edge: its truth is the worst one.
      if (i == kBuckets - 1) return worst_;
      return std::min(worst_, kLowest * std::pow(10.0, static_cast<double>(i + 1) / kPerDecade));
    }
  }
  return worst_;
}

}  // namespace bot
