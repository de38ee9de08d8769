// Peak memory of a headless run of the game: the menu, the loading and a few
// seconds of the run, measured as the child process's largest resident size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>

extern char** environ;

namespace {

void BM_HeadlessRunPeakMemory(benchmark::State& state) {
  const std::string binary = FLIPSIDE_BUILD_DIR "/main/flipside";
  const std::string script = std::filesystem::path(FLIPSIDE_BUILD_DIR).parent_path() /
                             "tools/headless_tour.txt";
  const std::string profile = FLIPSIDE_BUILD_DIR "/bench-profile";
  long peakKb = 0;
  for (auto _ : state) {
    const char* argv[] = {binary.c_str(), "--headless",        "--script", script.c_str(),
                          "--profile-dir", profile.c_str(), nullptr};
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
}
BENCHMARK(BM_HeadlessRunPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
