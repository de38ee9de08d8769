// The track: laying segments (which must allocate nothing) and one tick with
// the densest map's items all on the track. Runs on the real maps once they
// are built, until then on the test maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/base/assets.h"
#include "engine/gfx/armature.h"
#include "engine/physics/physics.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/map_manager.h"

// Every heap allocation of the process, counted while asked: C++'s operator
// new and Box2D's allocator both end in malloc.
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

// Lays the densest map afresh with every one of its items on the track: one
// tick with the last item in reach adds them all; then the view steps back
// to where the first is not yet gone, and all stay.
void layDensestMapLive(GameGround* track) {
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

// The busiest tick a run can have: the densest map's items live, the skill
// shooting at every hazard in reach, auto-move pulling in the coins, a blast
// and an arrow wave in flight, all in one tick. That tick changes what it
// meets (bullets fly, hazards blow up), so each one is timed alone on a
// freshly laid track.
void BM_TrackWorstTick(benchmark::State& state) {
  GameGround* track = bench().track;
  double busiest = 0;
  for (auto _ : state) {
    layDensestMapLive(track);
    track->creatJian();
    track->addJianToGround();
    track->callSkillLogic();
    track->setAutoMove(true, 10);
    track->setDoWudiLogic();
    // In a run the world is stepped every frame; Box2D's list of moved bodies
    // then stays short, and removing a body does not walk a long one.
    if (engine::PhysicsWorld* world = bench().scene->physicsWorld()) world->step(0);
    auto begin = std::chrono::steady_clock::now();
    track->update(0.04f);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(seconds);
    busiest = std::max(busiest, seconds);
  }
  // The goal: under 1% of a 16.7 ms frame, 167 us.
  state.counters["items"] = static_cast<double>(MapManager::getInstance()->getItemObjs(densestMap()).size());
  state.counters["arrows"] = track->getArrowCount();
  state.counters["slowest_us"] = busiest * 1e6;
}
BENCHMARK(BM_TrackWorstTick)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
