// The headless real-time factor of an autoplay game: simulated seconds per
// second of CPU time of `flipside --headless --autoplay`, with no trace and no
// picture, on a fresh profile and a fixed epoch (the menu, the tutorial, then
// half an hour of run time). CPU time rather than wall time, so that other work
// on a shared machine does not count against the game; the best of three
// games, as tools/autoplay_survey.py measures it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

constexpr const char* kSeconds = "1860";
constexpr const char* kEpoch = "1700000000000";

// CPU seconds of one game on a profile folder of its own; negative when it fails.
double playOnce(const std::string& binary) {
  char folder[] = "/tmp/flipside-bench-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string profile = std::string(folder) + "/profile";
  const char* argv[] = {binary.c_str(), "--headless", "--autoplay",    "--seconds",     kSeconds,
                        "--epoch",      kEpoch,       "--profile-dir", profile.c_str(), nullptr};
  double cpu = -1;
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return cpu;
}

void BM_AutoplayRealTimeFactor(benchmark::State& state) {
  const std::string binary = FLIPSIDE_BUILD_DIR "/main/flipside";
  double best = 0;
  for (auto _ : state) {
    double cpu = playOnce(binary);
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
