// The headless real-time factor of an autoplay game: simulated seconds per
// second of CPU time of `flipside --headless --autoplay`, with no trace and no
// picture, on a fresh profile and a fixed epoch (the menu, the tutorial, then
// half an hour of run time). CPU time rather than wall time, so that other work
// on a shared machine does not count against the game; the best of three
// games, as tools/autoplay_survey.py measures it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "game_cpu.h"

namespace {

constexpr const char* kSeconds = "1860";
constexpr const char* kEpoch = "1700000000000";

void BM_AutoplayRealTimeFactor(benchmark::State& state) {
  double best = 0;
  for (auto _ : state) {
    double cpu =
        bench::gameCpuSeconds({"--headless", "--autoplay", "--seconds", kSeconds, "--epoch", kEpoch});
    if (cpu <= 0) {
      state.SkipWithError("the autoplay game failed");
      return;
    }
    best = std::max(best, std::atof(kSeconds) / cpu);
  }
  state.counters["realtime_factor"] = best;
  state.counters["simulated_s"] = std::atof(kSeconds);
}
BENCHMARK(BM_AutoplayRealTimeFactor)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
