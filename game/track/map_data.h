#pragma once
// One level map: its item records in reading order (column by column from
// the left, each column from the top row down) and its size in points.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/tmx/tmx.h"
#include "track/item.h"

class MapData {
 public:
  // Map index read from "map/map<index>.tmx". A map that is missing, does not
  // parse or has no "itemground" layer is logged once (file and reason) and
  // stands as an empty segment one screen wide, so a run never meets a hole.
  static MapData* loadMap(int index);
  // A map file from outside the asset tree (a map maker's, with its tileset
  // beside it), read the same way; null when it cannot be used (logged).
  static MapData* loadFile(const std::filesystem::path& file);

  // Reads the map; always succeeds (a damaged map reads as empty).
  bool initMap(int index);
  engine::Size getCurMapContentSize() const { return contentSize; }
  const engine::RefList<Item>& getItems() const { return items; }
  int getItemCount() const { return static_cast<int>(items.size()); }
  // False when the file could not be used and the map stands as an empty segment.
  bool isReadable() const { return readable; }
  // The asset-tree path the map was read from (or the file, from outside).
  const std::string& getFileName() const { return fileName; }
  // The size of a cell in points: an item's column is its PX over the width.
  engine::Size getTileSize() const { return tileSize; }

 private:
  // Reads the items of a loaded map (nothing: an empty segment).
  void readItems(const std::optional<engine::tmx::Map>& map);

  engine::RefList<Item> items;
  engine::Size contentSize;
  engine::Size tileSize;
  std::string fileName;
  bool readable = false;
};

// The item type a map cell's "type" property names: exact, case-sensitive;
// anything else is ITEM_NULL.
ITEM_TYPE itemTypeFromName(std::string_view name);
// The first integer of text, read as a scan for one decimal integer reads it:
// leading blanks skipped, an optional sign, the digits up to the first
// non-digit; 0 when there is none. Values beyond an int are clamped.
int scanFirstInt(std::string_view text);
