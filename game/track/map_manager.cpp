#include "track/map_manager.h"

#include <map>
#include <utility>

#include "engine/base/log.h"
#include "track/item_obj.h"

MapManager* MapManager::_instance = nullptr;
MapData* MapManager::pendingPractice = nullptr;

MapManager* MapManager::getInstance() {
  if (!_instance) {
    // Published before loading: building the item objects reaches the maps through here.
    _instance = new MapManager();
    _instance->loadTMXMap();
    _instance->initItemGround();
    if (pendingPractice) _instance->adoptPracticeMap(std::exchange(pendingPractice, nullptr));
  }
  return _instance;
}

void MapManager::setPracticeMap(MapData* map) {
  if (_instance) {
    _instance->adoptPracticeMap(map);
  } else {
    delete std::exchange(pendingPractice, map);
  }
}

void MapManager::adoptPracticeMap(MapData* map) {
  delete std::exchange(maps[kPracticeMap], map);
  for (int set = 0; set < kPracticeSets; ++set) {
    maps[static_cast<size_t>(kPracticeMap + set)] = map;
    buildItemObjs(kPracticeMap + set);
  }
}

int MapManager::nextPracticeSlot() {
  practiceTurn = (practiceTurn + 1) % kPracticeSets;
  return kPracticeMap + practiceTurn;
}

void MapManager::loadTMXMap() {
  for (int i = 0; i < kMapCount; ++i) maps[static_cast<size_t>(i)] = MapData::loadMap(i);
  checkSegmentWidths();
}

void MapManager::checkSegmentWidths() const {
  // The lay of the next segment lags one map behind, so every map that can
  // follow another must be as wide as the rest; the common width is the one
  // most of them have. Damaged maps have been logged already.
  std::map<int, int> widths;
  for (int i = kFirstTransitMap; i < kMapCount; ++i) {
    const MapData* map = getMap(i);
    if (map->isReadable()) ++widths[static_cast<int>(map->getCurMapContentSize().width)];
  }
  if (widths.empty()) return;
  int common = widths.begin()->first;
  for (auto [width, count] : widths) {
    if (count > widths[common]) common = width;
  }
  for (int i = kFirstTransitMap; i < kMapCount; ++i) {
    const MapData* map = getMap(i);
    int width = static_cast<int>(map->getCurMapContentSize().width);
    if (map->isReadable() && width != common) {
      engine::log::warning("track",
                           "%s: %d points wide where the other segments are %d; segments of "
                           "unequal width overlap or leave gaps",
                           map->getFileName().c_str(), width, common);
    }
  }
}

void MapManager::initItemGround() {
  for (int i = 0; i < kMapCount; ++i) buildItemObjs(i);
}

void MapManager::buildItemObjs(int i) {
  auto* list = new engine::RefList<ItemObj>();
  const engine::RefList<Item>& records = getMap(i)->getItems();
  list->reserve(records.size());
  for (Item* record : records) {
    if (ItemObj* object = ItemObj::creatObj(record)) list->pushBack(object);
  }
  // The track holds its own reference to each object it lists.
  delete std::exchange(itemObjLists[static_cast<size_t>(i)], list);
}

size_t MapManager::totalItemObjs() const {
  size_t total = 0;
  for (const auto* list : itemObjLists) total += list ? list->size() : 0;
  return total;
}
