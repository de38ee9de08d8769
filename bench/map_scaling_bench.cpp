// What an item costs: a 600-second autoplay game (`--map`) on the densest
// map with coins added in its free cells up to range(0) items, CPU seconds,
// the best of three. The coins are spread evenly over the free cells, column
// by column, so that a bigger map is the same map more crowded. A game whose
// cost is in step with its items costs about eight times as much at 800 as at
// 100; the report sets that ratio beside its goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_cpu.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSeconds = "600";
constexpr const char* kCoinTile = "11";  // items.tsx: the coin, "jinbi"

const fs::path kMaps = FLIPSIDE_BUILD_DIR "/assets/map";

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// map23 with coins up to items cells in use, written beside copies of the
// tilesets it names (the map reader keeps to the map's own folder); empty when the map cannot be read or is fuller already.
std::string crowdedMap(const fs::path& folder, int items) {
  const std::string map = readAll(kMaps / "map23.tmx");
  const std::string open = "<data encoding=\"csv\">", close = "</data>";
  size_t begin = map.find(open), end = map.find(close);
  if (begin == std::string::npos || end == std::string::npos) return {};
  begin += open.size();
  std::vector<std::string> cells;
  std::vector<size_t> rowEnds;
  std::stringstream data(map.substr(begin, end - begin));
  for (std::string row; std::getline(data, row);) {
    std::stringstream fields(row);
    for (std::string cell; std::getline(fields, cell, ',');) {
      if (!cell.empty()) cells.push_back(cell);
    }
    if (!cells.empty() && (rowEnds.empty() || rowEnds.back() != cells.size())) rowEnds.push_back(cells.size());
  }
  const size_t width = rowEnds.empty() ? 0 : rowEnds.front();
  if (width == 0 || cells.size() % width != 0) return {};
  const size_t height = cells.size() / width;
  std::vector<size_t> free;
  for (size_t column = 0; column < width; ++column) {
    for (size_t row = 0; row < height; ++row) {
      if (cells[row * width + column] == "0") free.push_back(row * width + column);
    }
  }
  const long used = static_cast<long>(cells.size() - free.size());
  const long missing = items - used;
  if (missing < 0 || static_cast<size_t>(missing) > free.size()) return {};
  for (long i = 0; i < missing; ++i) {
    cells[free[static_cast<size_t>(i) * free.size() / static_cast<size_t>(missing)]] = kCoinTile;
  }
  std::string csv = "\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    csv += cells[i];
    if (i + 1 < cells.size()) csv += ',';
    if ((i + 1) % width == 0) csv += '\n';
  }
  fs::create_directories(folder);
  for (const char* beside : {"items.tsx", "track.tsx", "items"}) {
    fs::copy(kMaps / beside, folder / beside,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const fs::path out = folder / ("coins" + std::to_string(items) + ".tmx");
  std::ofstream(out) << map.substr(0, begin) << csv << map.substr(end);
  return out.string();
}

void BM_AutoplayMapOfItems(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const fs::path folder = FLIPSIDE_BUILD_DIR "/bench-crowded-maps";
  const std::string map = crowdedMap(folder, items);
  if (map.empty()) {
    state.SkipWithError("map23 cannot be crowded to that many items");
    return;
  }
  double best = 1e9;
  for (auto _ : state) {
    double cpu = bench::gameCpuSeconds({"--headless", "--autoplay", "--seconds", kSeconds, "--map", map});
    if (cpu <= 0) {
      state.SkipWithError("the autoplay game failed");
      return;
    }
    best = std::min(best, cpu);
  }
  state.counters["items"] = items;
  state.counters["cpu_s"] = best;
  state.counters["cpu_ms_per_item"] = best * 1e3 / items;
}
BENCHMARK(BM_AutoplayMapOfItems)
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)
    ->ArgName("items")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
