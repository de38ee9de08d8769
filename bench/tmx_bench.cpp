// Loading the game's 24 level maps: 30 x 12 cells each, about 100 items in an
// "itemground" layer of base64 + zlib data, one external tileset of 21 tiles
// with the properties type, imagename and fanzhuan. The maps are made once,
// in a scratch asset tree, before the first measurement.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/stage/stage.h"
#include "engine/tmx/base64.h"
#include "engine/tmx/tmx.h"

namespace {
namespace fs = std::filesystem;
using namespace engine;

constexpr int kMaps = 24;
// The map text spells these out again as width="30" and height="12", so a change here has to be
// made in those literals too.
constexpr int kColumns = 30;
constexpr int kRows = 12;
// Must stay at or below the 360 cells of a map, or the placing loop in mapText would never finish.
constexpr int kItemsPerMap = 100;
// The tileset text repeats this as tilecount="21", and its picture size follows from it: 7 columns
// by 3 rows of 45-pixel tiles make 315 x 135.
constexpr int kTileTypes = 21;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string tilesetText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"items\" tilewidth=\"45\" "
      "tileheight=\"45\" tilecount=\"21\" columns=\"7\">\n"
      " <image source=\"items.png\" width=\"315\" height=\"135\"/>\n";
  for (int id = 0; id < kTileTypes; ++id) {
    text += " <tile id=\"" + std::to_string(id) + "\">\n  <properties>\n" +
            "   <property name=\"fanzhuan\" type=\"int\" value=\"" + std::to_string(id % 4) +
            "\"/>\n   <property name=\"imagename\" value=\"item" + std::to_string(id) +
            "\"/>\n   <property name=\"type\" value=\"type" + std::to_string(id) +
            "\"/>\n  </properties>\n </tile>\n";
  }
  return text + "</tileset>\n";
}

// Takes the generator by reference so that each call carries on its sequence: the maps differ from
// one another.
std::string mapText(std::mt19937& random) {
  std::vector<uint32_t> cells(kColumns * kRows, 0);
  std::uniform_int_distribution<size_t> cell(0, cells.size() - 1);
  // Both bounds are included. With firstgid 1, gid 1 is tile 0 and gid 21 is tile 20; 0 is left to
  // mean an empty cell.
  std::uniform_int_distribution<uint32_t> gid(1, kTileTypes);
  // The count goes up only when a free cell was hit, so a repeated draw is thrown again and each
  // map gets exactly 100 items.
  for (int placed = 0; placed < kItemsPerMap;) {
    uint32_t& slot = cells[cell(random)];
    if (slot != 0) continue;
    // Items 0, 10, ... 90 carry the flip flag in the same word as the gid, ten a map.
    slot = gid(random) | (placed % 10 == 0 ? tmx::kFlipHorizontal : 0u);
    ++placed;
  }
  std::string bytes;
  for (uint32_t value : cells) {
    // Low byte first whatever the host's byte order, as TMX wants: gid 21 becomes 21, 0, 0, 0. The
    // 360 cells give 1,440 bytes.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
  }
  // The worst-case length goes in; compress replaces it with the length really written, and the
  // resize then cuts off the unused tail.
  uLongf size = compressBound(bytes.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  packed.resize(size);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
         "renderorder=\"right-down\" width=\"30\" height=\"12\" tilewidth=\"45\" "
         "tileheight=\"45\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
         " <tileset firstgid=\"1\" source=\"items.tsx\"/>\n"
         " <layer id=\"1\" name=\"itemground\" width=\"30\" height=\"12\">\n"
         "  <data encoding=\"base64\" compression=\"zlib\">\n   " +
         tmx::encodeBase64(packed) + "\n  </data>\n </layer>\n</map>\n";
}

// The scratch asset tree, removed when the program ends.
struct MapTree {
  // Declared first, so it exists before the constructor body sets the asset root, and it outlives
  // the removal of the folder in the destructor body.
  Stage stage;  // holds the asset tree
  // The process id keeps two runs at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("flipside_tmx_bench_" + std::to_string(getpid()));
  MapTree() {
    fs::create_directories(root / "map");
    writeText(root / "map/items.tsx", tilesetText());
    // A fixed seed, so that runs of the same build load the same maps and their times can be
    // compared.
    std::mt19937 random(2024);
    for (int i = 0; i < kMaps; ++i) {
      writeText(root / ("map/map" + std::to_string(i) + ".tmx"), mapText(random));
    }
    assets::setRoot(root);
  }
  ~MapTree() { fs::remove_all(root); }
};

// Built at the first call, whichever benchmark makes it, and shared by both.
const MapTree& mapTree() {
  static MapTree tree;
  return tree;
}

// A map that fails to load is left out, so callers notice it by a short vector or a low item
// count.
std::vector<tmx::Map> loadAll() {
  std::vector<tmx::Map> maps;
  for (int i = 0; i < kMaps; ++i) {
    auto map = tmx::Map::load("map/map" + std::to_string(i) + ".tmx");
    if (map) maps.push_back(std::move(*map));
  }
  return maps;
}

void BM_LoadAll24Maps(benchmark::State& state) {
  // Ahead of the timed loop, so writing the files is not measured.
  mapTree();
  for (auto _ : state) {
    std::vector<tmx::Map> maps = loadAll();
    if (maps.size() != kMaps) state.SkipWithError("a map did not load");
    benchmark::DoNotOptimize(maps.data());
  }
}
BENCHMARK(BM_LoadAll24Maps)->Unit(benchmark::kMillisecond);

// What the game does with each loaded map: every item cell, column by column,
// and its tile's three properties.
void BM_ReadItemsOf24Maps(benchmark::State& state) {
  mapTree();
  // Loaded once outside the loop: only the lookups are timed.
  const std::vector<tmx::Map> maps = loadAll();
  int items = 0;
  for (auto _ : state) {
    // Starts over each pass, so the check after the loop sees one pass's count, 24 x 100 = 2,400,
    // and not a running total.
    items = 0;
    for (const tmx::Map& map : maps) {
      const tmx::TileLayer* layer = map.layer("itemground");
      for (int column = 0; column < layer->width(); ++column) {
        for (int row = 0; row < layer->height(); ++row) {
          uint32_t gid = layer->gid(column, row);
          if (gid == 0) continue;
          const tmx::Properties& properties = map.tileProperties(gid);
          benchmark::DoNotOptimize(properties.getString("type").data());
          benchmark::DoNotOptimize(properties.getString("imagename").data());
          benchmark::DoNotOptimize(properties.getString("fanzhuan").data());
          ++items;
        }
      }
    }
  }
  if (items != kMaps * kItemsPerMap) state.SkipWithError("wrong item count");
  state.counters["items"] = items;
}
BENCHMARK(BM_ReadItemsOf24Maps)->Unit(benchmark::kMicrosecond);

}  // namespace
