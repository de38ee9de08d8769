/*
 * Takes one snapshot of the engine's live node count and of the process's resident memory, read
 * from Linux's proc file system.
 */
#include "launcher/run_stats.h"

#include <unistd.h>

#include <cstdio>

#include "engine/scene/node.h"

namespace flipside {

RunStats runStats() {
  RunStats stats;
  stats.liveNodes = engine::Node::liveCount();
  // The second field of statm: resident pages.
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    unsigned long long size = 0, resident = 0;
    // Both numbers must parse, or residentMb stays 0; 25600 pages of 4096 bytes give 100.
    if (std::fscanf(statm, "%llu %llu", &size, &resident) == 2) {
      stats.residentMb =
          static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
    }
    std::fclose(statm);
  }
  return stats;
}

}  // namespace flipside
