// The map checker on the built maps: a whole check of the busiest map (both
// entries, every place of the tick), all 24 maps, and the planner's answer
// for one tick of the autoplay bot, which must stay far below a frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "checker/map_checker_reader.h"
#include "engine/base/assets.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"

namespace {
using namespace map_checker;

MapLayout layoutOf(int index, bool firstGame = false) {
  static bool ready = [] {
    // The frame cache belongs to a stage: one for the process.
    static engine::Stage* stage = new engine::Stage();
    (void)stage;
    engine::assets::setRoot(std::string(FLIPSIDE_BUILD_DIR) + "/assets");
    return engine::Stage::current()->frames().addSheet("item/item.plist");
  }();
  std::vector<std::string> problems;
  auto layout = ready ? readMapLayout("map/map" + std::to_string(index) + ".tmx", {firstGame}, problems)
                      : std::nullopt;
  return layout ? *layout : MapLayout{};
}

void BM_CheckBusiestMap(benchmark::State& state) {
  MapLayout layout = layoutOf(23);
  for (auto _ : state) benchmark::DoNotOptimize(checkMap(layout).passed);
  state.counters["hazards"] = static_cast<double>(hazardsOf(layout).size());
}
BENCHMARK(BM_CheckBusiestMap)->Unit(benchmark::kMillisecond);

void BM_CheckAllMaps(benchmark::State& state) {
  std::vector<MapLayout> maps;
  for (int i = 2; i < 24; ++i) maps.push_back(layoutOf(i));
  MapLayout first = layoutOf(0, true), second = layoutOf(1, true);
  for (auto _ : state) {
    bool passed = checkTutorial(first, second).passed;
    for (const MapLayout& m : maps) passed &= checkMap(m).passed;
    benchmark::DoNotOptimize(passed);
  }
}
BENCHMARK(BM_CheckAllMaps)->Unit(benchmark::kMillisecond);

// A bot's tick: the runner somewhere on the busiest map, the map's hazards
// ahead, a plan to a goal one screen on.
void BM_NextPressOneTick(benchmark::State& state) {
  MapLayout layout = layoutOf(23);
  std::vector<Hazard> hazards = hazardsOf(layout);
  PlanStart start;
  start.x = -kHandoverLead;
  Plan plan = findPlan(start, hazards, {layout.width - kHandoverLead, 2});
  // Poses along the way, one per decision, to ask from.
  std::vector<PlanStart> stops;
  RunnerPose pose;
  size_t next = 0;
  for (int frame = 1; frame <= plan.doneFrame; ++frame) {
    if (next < plan.frames.size() && plan.frames[next] == frame) {
      applyPress(pose, plan.presses[next++]);
      PlanStart here;
      here.pose = pose;
      here.x = start.x + static_cast<float>(frame - 1) * kFrameScroll;
      stops.push_back(here);
    }
    stepFrame(pose);
  }
  size_t i = 0;
  for (auto _ : state) {
    const PlanStart& here = stops[i++ % stops.size()];
    benchmark::DoNotOptimize(nextPress(here, hazards, {here.x + 960, 2}));
  }
}
BENCHMARK(BM_NextPressOneTick)->Unit(benchmark::kMicrosecond);

}  // namespace
