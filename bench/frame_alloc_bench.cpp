// Allocations per step of the loaded game scene: a counting allocator counts
// every heap allocation (C++'s and Box2D's, both end in malloc) of 600 steps
// of a running track, after the loading and a second of warming up, in the
// tutorial run and in a normal run. Each run plays in a child process of its
// own, as the game's singletons live per process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"
#include "support/running_game.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Each counted allocation passes here: `break countedAllocation` in gdb
// (with `set follow-fork-mode child`) shows who allocates.
extern "C" [[gnu::noinline]] void countedAllocation() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  asm volatile("");
}

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_realloc(p, n);
}
}

namespace {

constexpr int kSteps = 600;

// What a child reports of its 600 steps.
struct StepReport {
  bool started = false;
  long allocations = 0;
  // Steps counted: up to 600, fewer when the game is held before (the runner
  // fell, a panel or a tutorial prompt came): what follows is not play.
  int playSteps = 0;
  int scoreGained = 0;
  // The steps are play only while the game is not held (a fall, a panel, a prompt).
  bool stillPlaying = false;
  bool tutorial = false;
  // Simulated seconds per second of wall time, over all 600 steps.
  double realTimeFactor = 0;
};

using StartRun = bool (*)(engine::testing::GameHarness&);

StepReport countSteps(engine::testing::StoredProfile profile, StartRun start) {
  StepReport report;
  engine::testing::GameHarness game(profile);
  if (!start(game)) return report;
  report.started = true;
  game.seconds(1);
  int scoreBefore = GameData::getInstance()->getScore();
  allocations = 0;
  auto begin = std::chrono::steady_clock::now();
  counting = true;
  while (report.playSteps < kSteps && GameScene::getInstance() &&
         !GameScene::getInstance()->isPaused()) {
    game.frames(1);
    ++report.playSteps;
  }
  counting = false;
  // The headless run goes on stepping whatever the game shows: the factor is of all 600 steps.
  game.frames(kSteps - report.playSteps);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  report.realTimeFactor = wall > 0 ? kSteps / 60.0 / wall : 0;
  report.allocations = allocations;
  report.scoreGained = GameData::getInstance()->getScore() - scoreBefore;
  report.stillPlaying = GameScene::getInstance() && !GameScene::getInstance()->isPaused();
  report.tutorial = GameScene::getInstance() && GameScene::getInstance()->isTeachMode();
  return report;
}

// Runs countSteps in a child process and hands back its report.
bool countInChild(engine::testing::StoredProfile profile, StartRun start, StepReport& report) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    StepReport mine = countSteps(profile, start);
    ssize_t written = write(channel[1], &mine, sizeof mine);
    _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
  }
  close(channel[1]);
  ssize_t got = child > 0 ? read(channel[0], &report, sizeof report) : -1;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof report) && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, engine::testing::StoredProfile profile, StartRun start) {
  StepReport report;
  for (auto _ : state) {
    if (!countInChild(profile, start, report) || !report.started) {
      state.SkipWithError("the run did not start");
      return;
    }
  }
  state.counters["allocs_per_step"] =
      report.playSteps ? static_cast<double>(report.allocations) / report.playSteps : 0;
  state.counters["play_steps"] = report.playSteps;
  // The score label changes on every track tick: its refresh is part of each step.
  state.counters["score_gained"] = report.scoreGained;
  state.counters["still_playing"] = report.stillPlaying;
  state.counters["tutorial"] = report.tutorial;
  // A headless run without a picture to take steps as this does.
  state.counters["realtime_factor"] = report.realTimeFactor;
}

// The tutorial run starts at once on a fresh profile.
bool startTutorial(engine::testing::GameHarness& game) {
  game.frames(1);
  game.tapWidget(246);  // start: loading, then the fade to the game scene
  game.seconds(3);
  return GameScene::getInstance() != nullptr;
}

// A player past the tutorial: the shuffled maps, started as the start panel starts a run.
bool startNormalRun(engine::testing::GameHarness& game) {
  return engine::testing::startRunningGame(game) != nullptr;
}

void BM_TutorialRunStepAllocations(benchmark::State& state) {
  measure(state, {.firstGame = true, .soundOn = true}, startTutorial);
}
BENCHMARK(BM_TutorialRunStepAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NormalRunStepAllocations(benchmark::State& state) {
  measure(state, engine::testing::pastTheTutorial(), startNormalRun);
}
BENCHMARK(BM_NormalRunStepAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
