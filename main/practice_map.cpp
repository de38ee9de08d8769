// --map: the watched map file a practice run lays.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "defs/game_defs.h"
#include "engine/base/log.h"
#include "map_maker.h"
#include "track/map_data.h"
#include "track/map_manager.h"

namespace flipside {
namespace fs = std::filesystem;
namespace {

// Cells named in the line about a change, per kind; the rest are counted.
constexpr size_t kCellsNamed = 3;

// Returns the cells sorted, which the set_difference calls in reload() depend on. Identical items
// are all kept, so two equal cells count as two.
std::vector<MapCell> cellsOf(const MapData& map) {
  std::vector<MapCell> cells;
  const engine::Size tile = map.getTileSize();
  for (const Item* item : map.getItems()) {
    MapCell cell;
    cell.type = item->getItemType();
    cell.image = item->getImgName();
    cell.fanzhuan = item->getFanzhuan();
    // As the map reads them: PX = column x tile width, PY = 540 - row x tile height.
    cell.column = tile.width > 0 ? static_cast<int>(std::lround(item->getPX() / tile.width)) : 0;
    // With tiles 60 high, a PY of 360 gives (540 - 360) / 60 = row 3. Rounding absorbs small float
    // errors that a plain cast would turn into the row below; a tile height of 0 gives row 0
    // instead of a division by zero.
    cell.row =
        tile.height > 0 ? static_cast<int>(std::lround((540 - item->getPY()) / tile.height)) : 0;
    cells.push_back(std::move(cell));
  }
  std::sort(cells.begin(), cells.end());
  return cells;
}

std::string describe(const MapCell& cell) {
  const char* type = cell.type >= 0 && cell.type < static_cast<int>(ITEM_TYPE_NAMES.size())
                         ? ITEM_TYPE_NAMES[static_cast<size_t>(cell.type)]
                         : "unknown";
  std::ostringstream out;
  out << type << " \"" << cell.image << "\" at column " << cell.column << ", row " << cell.row;
  return out.str();
}

// "2 added (a; b)" with at most kCellsNamed named.
std::string listed(const std::vector<MapCell>& cells, const char* what) {
  // Five added cells read "5 added (a; b; c; 2 more)".
  std::string text = std::to_string(cells.size()) + " " + what + " (";
  for (size_t i = 0; i < cells.size() && i < kCellsNamed; ++i) {
    text += (i ? "; " : "") + describe(cells[i]);
  }
  if (cells.size() > kCellsNamed)
    text += "; " + std::to_string(cells.size() - kCellsNamed) + " more";
  return text + ")";
}

}  // namespace

std::unique_ptr<PracticeMap> PracticeMap::start(const fs::path& file) {
  std::unique_ptr<PracticeMap> practice(new PracticeMap(file));
  // Stamped before the load: a write that lands while the file is being read then differs from
  // this stamp, and poll() reads the file again.
  practice->read_ = practice->stamp();
  MapData* map = MapData::loadFile(file);
  if (!map) {
    engine::log::error("main", "--map: %s cannot be played (see above)", file.c_str());
    return nullptr;
  }
  practice->cells_ = cellsOf(*map);
  practice->width_ = map->getCurMapContentSize().width;
  engine::log::info("map", "%s: %zu items, %.0f points wide; every segment is this map",
                    file.c_str(), practice->cells_.size(), practice->width_);
  MapManager::setPracticeMap(map);
  practice->nextLook_ = std::chrono::steady_clock::now();
  return practice;
}

std::optional<PracticeMap::Stamp> PracticeMap::stamp() const {
  std::error_code ec;
  Stamp s;
  s.written = fs::last_write_time(file_, ec);
  // Asked only when the time was read, since a successful file_size clears ec and would hide the
  // first failure.
  if (!ec) s.size = fs::file_size(file_, ec);
  if (ec) return std::nullopt;  // between an editor's delete and its write, say
  return s;
}

// Cheap enough for each step: until nextLook_ it only compares clock times. start() sets nextLook_
// to the present, so the first call looks at the file at once.
void PracticeMap::poll() {
  auto now = std::chrono::steady_clock::now();
  if (now < nextLook_) return;
  nextLook_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(kLookSeconds));
  std::optional<Stamp> current = stamp();
  // A file that is gone for the moment leaves read_ alone, so its return counts as a change only
  // if its time or size differs.
  if (!current || current == read_) return;
  // Recorded even if the reload then fails, so a damaged file is reported once and not at each
  // look until it is written again.
  read_ = current;
  reload();
}

void PracticeMap::reload() {
  MapData* map = MapData::loadFile(file_);
  if (!map) {
    // A half-written file reads as damaged: the next write is read again.
    engine::log::warning("map",
                         "%s changed but cannot be played (see above); the last version "
                         "goes on",
                         file_.c_str());
    // cells_ and width_ still describe the version being laid, so the next good version is
    // compared with that one.
    return;
  }
  std::vector<MapCell> cells = cellsOf(*map);
  std::vector<MapCell> added, removed;
  // Column and row are part of the comparison, so an item that only moved shows up as one added
  // and one removed. Repeats are matched one for one: going from two equal cells to three adds
  // one.
  std::set_difference(cells.begin(), cells.end(), cells_.begin(), cells_.end(),
                      std::back_inserter(added));
  std::set_difference(cells_.begin(), cells_.end(), cells.begin(), cells.end(),
                      std::back_inserter(removed));
  float width = map->getCurMapContentSize().width;
  std::string what;
  if (!added.empty()) what = listed(added, "added");
  if (!removed.empty()) what += (what.empty() ? "" : ", ") + listed(removed, "removed");
  // The file was written again without a change in the compared fields; the new map is handed over
  // all the same.
  if (what.empty()) what = "the same items";
  if (width != width_) what += ", now " + std::to_string(static_cast<int>(width)) + " points wide";
  engine::log::info("map", "%s changed: %s; the next segment lays it", file_.c_str(), what.c_str());
  cells_ = std::move(cells);
  width_ = width;
  MapManager::setPracticeMap(map);
  if (onReload) onReload(static_cast<int>(added.size()), static_cast<int>(removed.size()));
}

}  // namespace flipside
