// The cost of each set of pictures (argument: pixels per design point, 1 or
// 2). The loading step in a fresh process, as the first start of the app
// meets it, with its time and the process's peak resident memory; the switch
// of all it loaded from one set to the other; and a headless tour of the binary whose pictures are
// drawn at 960 x 540 or at 1920 x 1080 (from the sharper set), with the run's peak resident memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/assets.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "menu/load_scene.h"

extern char** environ;

namespace {

// What is timed in the child.
enum class Timed { Loading, SwitchToTheSharperSet };

// The loading step at scale, and then, when that is what is timed, the
// switch of everything it loaded to the sharper set (a window put on a large
// screen); the process ends after it.
[[noreturn]] void loadAndExit(int scale, Timed timed, int resultPipe) {
  engine::Stage stage;  // holds the asset tree
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::assets::setPictureScale(scale);
  engine::KeyValueStore::instance().open(FLIPSIDE_BUILD_DIR "/bench-profile");
  engine::Scene* menu = LoadScene::scene();
  stage.runFirst(menu);
  auto* loader = static_cast<LoadScene*>(menu->children()[0]);
  auto began = std::chrono::steady_clock::now();
  loader->doLoading();
  if (timed == Timed::SwitchToTheSharperSet) {
    began = std::chrono::steady_clock::now();
    stage.followPictureScale({1920, 1080});
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  bool sent = write(resultPipe, &seconds, sizeof seconds) == sizeof seconds;
  _exit(sent ? 0 : 1);  // no destructors, no flushes of the parent's buffers
}

// One child's timed part and peak resident memory; false when it failed.
bool timeInChild(int scale, Timed timed, double& seconds, long& peakKb) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    loadAndExit(scale, timed, ends[1]);
  }
  close(ends[1]);
  bool received = child > 0 && read(ends[0], &seconds, sizeof seconds) == sizeof seconds;
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (child > 0) wait4(child, &status, 0, &usage);
  peakKb = std::max(peakKb, usage.ru_maxrss);
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LoadingStepPictureSet(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  long peakKb = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!timeInChild(scale, Timed::Loading, seconds, peakKb)) {
      return state.SkipWithError("the loading child failed");
    }
    state.SetIterationTime(seconds);
  }
  state.counters["scale"] = scale;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_LoadingStepPictureSet)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Everything the loading step loaded, switched from the plain set to the
// sharper one: the pause of a window put on a large screen.
void BM_SwitchToTheSharperSet(benchmark::State& state) {
  long peakKb = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!timeInChild(1, Timed::SwitchToTheSharperSet, seconds, peakKb)) {
      return state.SkipWithError("the switching child failed");
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_SwitchToTheSharperSet)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The headless tour with its menu and run pictures, at scale times the design size.
void BM_HeadlessTourPeakMemory(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const std::string binary = FLIPSIDE_BUILD_DIR "/main/flipside";
  const std::string size = std::to_string(960 * scale) + "x" + std::to_string(540 * scale);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("flipside-picture-set-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string menu = (dir / "menu.png").string() + "@0.4";
  const std::string run = (dir / "run.png").string() + "@5.5";
  long peakKb = 0;
  for (auto _ : state) {
    const char* argv[] = {
        binary.c_str(), "--headless", "--size",
        size.c_str(),   "--script",   FLIPSIDE_SOURCE_DIR "/tools/headless_tour.txt",
        "--screenshot", menu.c_str(), "--screenshot",
        run.c_str(),    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0) {
      return state.SkipWithError("cannot start flipside");
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("flipside failed");
    }
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  std::filesystem::remove_all(dir);
  state.counters["scale"] = scale;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessTourPeakMemory)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
