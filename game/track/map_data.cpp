/*
 * Turns the tile layer of a TMX map into a list of placed item records, one per non-empty cell.
 * Both loaders set fileName first and then hand the parsed map to readItems, which uses that name
 * in its warnings and sets readable once the layer is found. loadMap keeps a map that failed to
 * read, as an empty segment, while loadFile discards it and returns null. Tile properties pass
 * through itemTypeFromName and scanFirstInt, which fall back or clamp rather than fail, so a
 * faulty tile still yields an item and is reported in the log.
 */
#include "track/map_data.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/log.h"
#include "engine/tmx/tmx.h"

namespace {

// A damaged map stands as one empty screen.
constexpr engine::Size kEmptySegment{960, 540};
// Cells are placed against a screen this high.
constexpr float kScreenHeight = 540;

constexpr const char* kLayerName = "itemground";
constexpr const char* kTypeKey = "type";
constexpr const char* kImageKey = "imagename";
constexpr const char* kFlipKey = "fanzhuan";

// Whether text is one decimal integer as scanFirstInt reads it, with nothing
// but blanks around it.
bool isWholeNumber(std::string_view text) {
  // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
  auto blank = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Only one sign is dropped, so "+-5" fails on its second sign and a lone "-" fails as empty.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch)) != 0;
  });
}

// A fault of a tile is one of the tileset's, met at every cell that shows
// the tile in every map that uses it: it is said once, naming the tile.
void reportTileFaults(const engine::tmx::Map& map, uint32_t gid) {
  const engine::tmx::Tileset* tileset = map.tilesetFor(gid);
  if (!tileset) return;
  // A tileset with no source of its own is reported under the map's path.
  const std::string& owner = tileset->source().empty() ? map.path() : tileset->source();
  // Tile ids count from the tileset's first GID: GID 7 in a set that starts at 5 is tile 2.
  const unsigned id = gid - tileset->firstGid();
  const engine::tmx::Properties& properties = tileset->tileProperties(id);
  const std::string* type = properties.find(kTypeKey);
  if (!type) {
    engine::log::warningOnce("track",
                             "%s: tile %u has no \"type\"; its items are shown but the runner "
                             "passes through them",
                             owner.c_str(), id);
  } else if (itemTypeFromName(*type) == ITEM_NULL) {
    engine::log::warningOnce("track",
                             "%s: tile %u is of the unknown type \"%s\"; its items are shown but "
                             "the runner passes through them",
                             owner.c_str(), id, engine::log::printable(*type).c_str());
  }
  if (!properties.find(kImageKey)) {
    engine::log::warningOnce("track",
                             "%s: tile %u has no \"imagename\"; its items are not shown and "
                             "have no body",
                             owner.c_str(), id);
  }
  const std::string* flip = properties.find(kFlipKey);
  if (!flip) {
    engine::log::warningOnce("track", "%s: tile %u has no \"fanzhuan\"; its items are not turned",
                             owner.c_str(), id);
  } else if (!isWholeNumber(*flip)) {
    // The message shows the value in use: "12abc" is read as 12, and text with no leading number
    // as 0.
    engine::log::warningOnce("track",
                             "%s: tile %u has the \"fanzhuan\" \"%s\", which is not a number; "
                             "read as %d",
                             owner.c_str(), id, engine::log::printable(*flip).c_str(),
                             scanFirstInt(*flip));
  }
}

}  // namespace

ITEM_TYPE itemTypeFromName(std::string_view name) {
  // The index found is cast straight to the enum, so the table must keep the enum's order. Entry 0
  // is never compared.
  for (size_t i = 1; i < ITEM_TYPE_NAMES.size(); ++i) {
    if (name == ITEM_TYPE_NAMES[i]) return static_cast<ITEM_TYPE>(i);
  }
  return ITEM_NULL;
}

int scanFirstInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Growth stops once value passes INT32_MAX, though the digits are still consumed. The largest
    // value reached is 2147483647 * 10 + 9, which fits in 64 bits, so a number of any length ends
    // in the clamp below without overflow.
    if (value <= INT32_MAX) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

MapData* MapData::loadMap(int index) {
  auto* map = new MapData();
  if (!map->initMap(index)) {
    delete map;
    return nullptr;
  }
  return map;
}

MapData* MapData::loadFile(const std::filesystem::path& file) {
  auto* map = new MapData();
  map->fileName = file.string();
  map->readItems(engine::tmx::Map::loadFile(file));
  // A map whose layer is there but holds no items is still readable and is returned.
  if (!map->readable) {
    delete map;
    return nullptr;
  }
  return map;
}

bool MapData::initMap(int index) {
  char name[32];
  // The longest index has 11 characters, sign included, so the name needs at most 23 bytes with
  // its terminator.
  std::snprintf(name, sizeof name, "map/map%d.tmx", index);
  fileName = name;
  // The reader logs the file and the reason of any failure.
  readItems(engine::tmx::Map::load(fileName));
  return true;
}

void MapData::readItems(const std::optional<engine::tmx::Map>& map) {
  const char* name = fileName.c_str();
  // Set before the early returns, so a failed read leaves a segment with a width; tileSize is then
  // left unset.
  contentSize = kEmptySegment;
  if (!map) return;
  const engine::tmx::TileLayer* layer = map->requireLayer(kLayerName);
  if (!layer) return;
  readable = true;

  const int columns = map->width();
  const int rows = map->height();
  const auto tileWidth = static_cast<float>(map->tileWidth());
  const auto tileHeight = static_cast<float>(map->tileHeight());
  tileSize = {tileWidth, tileHeight};
  contentSize = {static_cast<float>(columns) * tileWidth, static_cast<float>(rows) * tileHeight};
  // Most columns hold no item: they are found in one pass over the rows,
  // which lie along memory, rather than cell by cell down each column.
  std::vector<uint32_t> columnGids(static_cast<size_t>(columns), 0);  // every GID's bits or'ed
  std::span<const uint32_t> cells = layer->gids();
  // Steps one whole row at a time, so the layer must hold a multiple of columns cells. A column's
  // result is zero only if all its GIDs are zero.
  for (size_t start = 0; start < cells.size(); start += columnGids.size()) {
    uint32_t* __restrict column = columnGids.data();
    const uint32_t* __restrict row = cells.data() + start;
    for (size_t c = 0; c < columnGids.size(); ++c) column[c] |= row[c];
  }
  for (int c = 0; c < columns; ++c) {
    if (columnGids[static_cast<size_t>(c)] == 0) continue;
    // Columns outside, rows inside: this loop order is what gives the items their documented
    // order.
    for (int r = 0; r < rows; ++r) {
      uint32_t gid = layer->gid(c, r);
      if (gid == 0) continue;
      const engine::tmx::Properties& properties = map->tileProperties(gid);
      Item* item = Item::create();
      item->setPX(static_cast<float>(c) * tileWidth);
      // Rows count downward while y grows upward: with cells 60 high, row 0 stands at 540 and row
      // 3 at 360. The map's own height plays no part.
      item->setPY(kScreenHeight - static_cast<float>(r) * tileHeight);
      item->setItemType(itemTypeFromName(properties.getString(kTypeKey)));
      item->setImgName(std::string(properties.getString(kImageKey)));
      item->setFanzhuan(scanFirstInt(properties.getString(kFlipKey)));
      reportTileFaults(*map, gid);
      if (item->getItemType() == ITEM_HERO) {
        // Logged for each such cell, unlike the tile faults, since the message names the cell.
        engine::log::warning("track",
                             "%s: cell (%d, %d) is of type \"hero\"; it gets no body, so that it "
                             "is never taken for the runner",
                             name, c, r);
      }
      items.pushBack(item);
    }
  }
}
