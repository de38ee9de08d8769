// Peak memory of a 10-minute autoplay run: the binary run headless with the
// bot at the keys for 600 simulated seconds (the menu, the loading, the
// tutorial on the bot's throwaway profile, then its runs), measured as the
// child process's largest resident size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

extern char** environ;

namespace {

constexpr const char* kRunSeconds = "600";

void BM_AutoplayTenMinutesPeakMemory(benchmark::State& state) {
  const std::string binary = FLIPSIDE_BUILD_DIR "/main/flipside";
  long peakKb = 0;
  for (auto _ : state) {
    const char* argv[] = {binary.c_str(), "--headless", "--autoplay", "--seconds", kRunSeconds,
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start flipside");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("flipside failed");
      return;
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["run_seconds"] = std::stod(kRunSeconds);
}
BENCHMARK(BM_AutoplayTenMinutesPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
