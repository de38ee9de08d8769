#pragma once
// What a long run watches to see that nothing piles up: the nodes that exist
// and the process's resident memory.

#include <cstdint>

namespace flipside {

struct RunStats {
  uint64_t liveNodes = 0;
  double residentMb = 0;  // 0 where the system does not say
};

RunStats runStats();

}  // namespace flipside
