#include "track/map_manager.h"

#include <map>

#include "engine/base/log.h"
#include "track/item_obj.h"

MapManager* MapManager::_instance = nullptr;

MapManager* MapManager::getInstance() {
  if (!_instance) {
    // Published before loading: building the item objects reaches the maps through here.
    _instance = new MapManager();
    _instance->loadTMXMap();
    _instance->initItemGround();
  }
  return _instance;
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
  for (int i = 0; i < kMapCount; ++i) {
    auto* list = new engine::RefList<ItemObj>();
    const engine::RefList<Item>& records = getMap(i)->getItems();
    list->reserve(records.size());
    for (Item* record : records) {
      if (ItemObj* object = ItemObj::creatObj(record)) list->pushBack(object);
    }
    itemObjLists[static_cast<size_t>(i)] = list;
  }
}

size_t MapManager::totalItemObjs() const {
  size_t total = 0;
  for (const auto* list : itemObjLists) total += list ? list->size() : 0;
  return total;
}
