// The menu's loading step: the shared sheets and armatures, the 24 maps, the
// profile and a new game scene, in one frame. Each iteration is a process of
// its own, forked before anything is loaded, so that every cache (the maps',
// the pictures', the resolved paths') starts empty, as at the first start of
// the app's life. The child times the step alone and hands the parent its
// wall time (the iteration's time) and its CPU time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/base/assets.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "menu/load_scene.h"

namespace {

struct StepTimes {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double systemSeconds = 0;
  long pageFaults = 0;
};

double cpuSecondsNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

StepTimes loadOnce() {
  engine::Stage stage;  // holds the asset tree
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::KeyValueStore::instance().open(FLIPSIDE_BUILD_DIR "/bench-profile");
  engine::Scene* menu = LoadScene::scene();
  stage.runFirst(menu);
  auto* loader = static_cast<LoadScene*>(menu->children()[0]);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  double cpuBegan = cpuSecondsNow();
  auto began = std::chrono::steady_clock::now();
  loader->doLoading();
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
  double cpu = cpuSecondsNow() - cpuBegan;
  getrusage(RUSAGE_SELF, &after);
  return {wall.count(), cpu, seconds(after.ru_stime) - seconds(before.ru_stime),
          after.ru_minflt - before.ru_minflt};
}

// The times of one loading step in a fresh child, or false when the child failed.
bool loadInChild(StepTimes& times) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return false;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    StepTimes measured = loadOnce();
    bool sent = write(pipeEnds[1], &measured, sizeof measured) == sizeof measured;
    _exit(sent ? 0 : 1);  // no destructors, no flushes of the parent's buffers
  }
  close(pipeEnds[1]);
  bool received = read(pipeEnds[0], &times, sizeof times) == sizeof times;
  close(pipeEnds[0]);
  int status = 0;
  bool exited =
      waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return received && exited;
}

void BM_LoadingStep(benchmark::State& state) {
  double cpuSeconds = 0, systemSeconds = 0;
  long pageFaults = 0;
  for (auto _ : state) {
    StepTimes times;
    if (!loadInChild(times)) {
      state.SkipWithError("the loading child failed");
      return;
    }
    state.SetIterationTime(times.wallSeconds);
    cpuSeconds += times.cpuSeconds;
    systemSeconds += times.systemSeconds;
    pageFaults += times.pageFaults;
  }
  auto perStep = [](double total) {
    return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
  };
  state.counters["cpu_ms"] = perStep(cpuSeconds * 1e3);
  state.counters["kernel_ms"] = perStep(systemSeconds * 1e3);
  state.counters["page_faults"] = perStep(static_cast<double>(pageFaults));
}
BENCHMARK(BM_LoadingStep)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
