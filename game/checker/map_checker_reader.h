#pragma once
// Reads a level map into the checker's input the way the game builds its
// item objects: the cells of the "itemground" layer column by column, each
// tile's "type", "imagename" and "fanzhuan", the picture's size from the item
// sheet's frames (which the caller has loaded into the frame cache), and the
// body rules of the item objects.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "checker/map_checker.h"

namespace map_checker {

struct ReadOptions {
  // The first game's tutorial: pickups and triggers get 540-high bodies.
  bool firstGame = false;
};

// The layout of the map at an asset-tree path, or nothing when the map cannot
// be read. Every cell the game could not build as drawn (no picture, no known
// type, a runner cell, a flip that Tiled shows differently from the game) is
// described in problems, and a cell without a picture is left out.
std::optional<MapLayout> readMapLayout(const std::string& path, const ReadOptions& options,
                                       std::vector<std::string>& problems);
// The same for a map file from outside the asset tree (its tileset beside it).
std::optional<MapLayout> readMapLayoutFile(const std::filesystem::path& file,
                                           const ReadOptions& options,
                                           std::vector<std::string>& problems);

}  // namespace map_checker
