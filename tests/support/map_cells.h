#pragma once
// Editing a built level map's item cells in a test: a map maker's change, a
// wall that nothing gets past.

#include <sstream>
#include <string>
#include <vector>

namespace engine::testing {

// The built maps' grid: 120 columns of 16 points, 108 rows of 5.
inline constexpr int kMapColumns = 120;
// GIDs of the built maps' tileset: a low spike, and a spike 110 points tall.
inline constexpr int kSpikeGid = 1;
inline constexpr int kTallSpikeGid = 3;

struct Cell {
  int column, row, gid;
};

// The cells of a map's item layer (its one CSV data block) with some set.
inline std::string withCells(std::string map, const std::vector<Cell>& cells) {
  const size_t begin = map.find('>', map.find("<data")) + 1;
  const size_t end = map.find("</data>");
  std::vector<std::string> gids;
  std::istringstream in(map.substr(begin, end - begin));
  for (std::string gid; std::getline(in >> std::ws, gid, ',');) gids.push_back(gid);
  for (const Cell& c : cells) {
    gids.at(static_cast<size_t>(c.row * kMapColumns + c.column)) = std::to_string(c.gid);
  }
  std::string csv = "\n";
  for (size_t i = 0; i < gids.size(); ++i) {
    csv += gids[i] + (i + 1 == gids.size() ? "\n" : (i + 1) % kMapColumns ? "," : ",\n");
  }
  return map.replace(begin, end - begin, csv);
}

// A spike 110 points tall in every fifth of the screen's height: no jump,
// flip or wait gets past the column.
inline std::vector<Cell> wallAt(int column) {
  std::vector<Cell> wall;
  for (int row : {22, 44, 66, 88, 107}) wall.push_back({column, row, kTallSpikeGid});
  return wall;
}

}  // namespace engine::testing
