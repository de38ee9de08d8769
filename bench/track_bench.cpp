// The track: laying segments (which must allocate nothing) and one tick with
// the densest map's items all on the track. Runs on the real maps once they
// are built, until then on the test maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/assets.h"
#include "engine/gfx/armature.h"
#include "engine/physics/physics.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "profile/game_data.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/map_manager.h"

// Every heap allocation of the process, counted while asked: C++'s operator
// new and the C library's allocations both end in malloc.
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void note() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  note();
  return __libc_realloc(p, n);
}
}

namespace {

namespace fs = std::filesystem;

// The built assets when they hold the maps, else the built assets with the test maps over them.
fs::path assetRoot() {
  fs::path built = FLIPSIDE_BUILD_DIR "/assets";
  if (fs::exists(built / "map/map23.tmx")) return built;
  fs::path tree = FLIPSIDE_BUILD_DIR "/bench-track-assets";
  fs::remove_all(tree);
  fs::copy(built, tree, fs::copy_options::recursive);
  fs::copy(fs::path(FLIPSIDE_FIXTURES) / "track/tree", tree,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return tree;
}

// A game scene in the tutorial (no arrow waves) with its track, on a stage
// that is never stepped: the benchmark moves and ticks the track itself. One
// for the process, as the game has one stage (a stage's end forgets every
// action, the darts' turns among them).
class TrackBench {
 public:
  TrackBench() {
    engine::assets::setRoot(assetRoot());
    engine::KeyValueStore::instance().open(FLIPSIDE_BUILD_DIR "/bench-profile-track");
    engine::KeyValueStore::instance().setBool("isFirstGame", true);
    engine::Stage::current()->frames().addSheet("item/item.plist", "item/item.png");
    engine::Stage::current()->armatures().load("runman/donghua.ExportJson");
    MapManager::getInstance();
    scene = GameScene::creatGameScene();
    stage.runFirst(scene);
    track = GameScene::getInstance()->getGround();
    track->stopActions();
    // Every benchmark meets hazards; none of them is about the run ending.
    GameScene::getInstance()->setRunnerUndyingForTests(true);
  }
  engine::Stage stage;
  engine::Scene* scene = nullptr;
  GameGround* track = nullptr;
};

TrackBench& bench() {
  static TrackBench* shared = new TrackBench();
  return *shared;
}

// A run lays a map once its objects of the last pass have scrolled off the
// track (every segment is wider than the screen and its margins).
void BM_LayEveryMap(benchmark::State& state) {
  GameGround* track = bench().track;
  track->setReplay();
  track->stopActions();
  long lays = 0;
  allocations = 0;
  for (auto _ : state) {
    for (int map = 0; map < MapManager::kMapCount; ++map) {
      counting = true;
      track->creatGround(map);
      counting = false;
      ++lays;
    }
  }
  state.counters["allocs_per_lay"] = static_cast<double>(allocations) / static_cast<double>(lays);
  state.counters["items"] = static_cast<double>(MapManager::getInstance()->totalItemObjs());
}
BENCHMARK(BM_LayEveryMap)->Unit(benchmark::kMicrosecond);

// A map laid again while objects of its last pass are still on the track
// pulls them off first: leaving the tree and the scheduler must not allocate
// either.
void BM_LayOverItsOwnObjects(benchmark::State& state) {
  GameGround* track = bench().track;
  track->setReplay();
  track->stopActions();
  long lays = 0;
  allocations = 0;
  for (auto _ : state) {
    for (int map = 0; map < MapManager::kMapCount; ++map) {
      state.PauseTiming();
      track->update(0.04f);  // the objects near the screen join the track
      state.ResumeTiming();
      counting = true;
      track->creatGround(map);
      counting = false;
      ++lays;
    }
  }
  state.counters["allocs_per_lay"] = static_cast<double>(allocations) / static_cast<double>(lays);
}
BENCHMARK(BM_LayOverItsOwnObjects)->Unit(benchmark::kMicrosecond);

int densestMap() {
  MapManager* maps = MapManager::getInstance();
  int densest = 0;
  for (int map = 0; map < MapManager::kMapCount; ++map) {
    if (maps->getItemObjs(map).size() > maps->getItemObjs(densest).size()) densest = map;
  }
  return densest;
}

// The runner's centre standing on the track's top.
constexpr float kRunnerOnTrackY = 205;

// Lays the densest map afresh with every one of its items on the track: one
// tick with the last item in reach adds them all; then the view steps back
// to where the first is not yet gone, and all stay.
void layDensestMapLive(GameGround* track) {
  // The runner stands on the track, where the items of its height meet it.
  GameScene::getInstance()->getRunner()->setPositionY(kRunnerOnTrackY);
  int densest = densestMap();
  track->setReplay();
  track->stopActions();
  track->creatGround(densest);
  float first = 1e9f, last = -1e9f;
  for (ItemObj* o : MapManager::getInstance()->getItemObjs(densest)) {
    first = std::min(first, o->position().x);
    last = std::max(last, o->position().x);
  }
  track->setPositionX(-std::max(0.0f, last - 1160));
  track->update(0.04f);
  track->setPositionX(-(first + 200));
}

void BM_TrackTickDensestMap(benchmark::State& state) {
  GameGround* track = bench().track;
  layDensestMapLive(track);
  allocations = 0;
  counting = true;
  for (auto _ : state) track->update(0.04f);
  counting = false;
  // The goal: under 1% of a 16.7 ms frame, 167 us.
  state.counters["items_on_track"] = track->countItemsOnTrack();
  state.counters["allocs_per_tick"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrackTickDensestMap)->Unit(benchmark::kNanosecond);

// The contacts of the densest map: its items live on the track scrolling at
// the run's speed past the runner, the physics stepped alone. The figure is
// the step's time; tested pairs are the pairs the step looked at (only
// the runner's, as items never pair with items).
void BM_ContactsDensestMap(benchmark::State& state) {
  TrackBench& shared = bench();
  GameGround* track = shared.track;
  // A normal run's contacts: the tutorial's triggers would stop the track for their prompts.
  GameScene::getInstance()->setTeachMode(false);
  layDensestMapLive(track);
  float first = 1e9f, last = -1e9f;
  for (ItemObj* o : MapManager::getInstance()->getItemObjs(densestMap())) {
    first = std::min(first, o->position().x);
    last = std::max(last, o->position().x);
  }
  engine::PhysicsWorld* world = shared.scene->physicsWorld();
  // From the first item a screen's half ahead of the runner to the last one
  // behind it, and round again.
  const float start = -(first - 600);
  constexpr float kScrollStep = 6.4f;  // 384 points per second at 60 steps per second
  const int stepsAcross = static_cast<int>((last - first + 800) / kScrollStep);
  int step = 0;
  double tested = 0;
  for (auto _ : state) {
    track->setPositionX(start - kScrollStep * static_cast<float>(step++ % stepsAcross));
    world->step(1.0f / 60);
    tested += static_cast<double>(world->testedPairCount());
  }
  state.counters["items_on_track"] = track->countItemsOnTrack();
  state.counters["bodies"] = static_cast<double>(world->bodyCount());
  state.counters["tested_pairs_per_step"] = tested / static_cast<double>(step);
  GameScene::getInstance()->setTeachMode(true);
}
BENCHMARK(BM_ContactsDensestMap)->Unit(benchmark::kMicrosecond);

// The busiest step a run can have: the densest map's items live, the skill
// shooting at every hazard in reach, auto-move pulling in the coins, a blast
// and an arrow wave in flight, all in one step of the whole stage (actions,
// particles, the physics and its contacts, the track). That step changes
// what it meets (bullets fly, hazards blow up), so each one is timed alone on
// a freshly laid track; the runner is kept alive (as in every benchmark
// here) so that every sample plays
// the same busy run, and there are enough of them for a 99th percentile.
void BM_TrackWorstTick(benchmark::State& state) {
  TrackBench& shared = bench();
  GameGround* track = shared.track;
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    layDensestMapLive(track);
    track->creatJian();
    track->addJianToGround();
    track->callSkillLogic();
    track->setAutoMove(true, 10);
    track->setDoWudiLogic();
    auto begin = std::chrono::steady_clock::now();
    shared.stage.step();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  std::sort(samples.begin(), samples.end());
  // The goal: under 1% of a 16.7 ms frame, 167 us.
  state.counters["items"] = static_cast<double>(MapManager::getInstance()->getItemObjs(densestMap()).size());
  state.counters["arrows"] = track->getArrowCount();
  state.counters["samples"] = static_cast<double>(samples.size());
  state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
  state.counters["slowest_us"] = samples.back() * 1e6;
  state.counters["runner_dead"] = GameScene::getInstance()->getRunner()->isDead() ? 1 : 0;
}
BENCHMARK(BM_TrackWorstTick)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
