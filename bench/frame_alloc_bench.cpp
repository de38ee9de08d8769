// Allocations per step of the loaded game scene: a counting allocator counts
// every operator new of 600 steps of a running track (the tutorial run, which
// starts at once), after the loading and a second of warming up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSteps = 600;

void BM_GameSceneStepAllocations(benchmark::State& state) {
  engine::testing::GameHarness game({.firstGame = true, .soundOn = true});
  game.frames(1);
  game.tapWidget(246);  // start: loading, then the fade to the game scene
  game.seconds(3);
  if (!GameScene::getInstance()) {
    state.SkipWithError("the game scene did not come");
    return;
  }
  game.seconds(1);
  long counted = 0;
  long steps = 0;
  int scoreBefore = GameData::getInstance()->getScore();
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    game.frames(kSteps);
    counting = false;
    counted += allocations;
    steps += kSteps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(counted) / static_cast<double>(steps);
  // The score label changes on every track tick: its refresh is part of each step.
  state.counters["score_gained"] = GameData::getInstance()->getScore() - scoreBefore;
}
BENCHMARK(BM_GameSceneStepAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
