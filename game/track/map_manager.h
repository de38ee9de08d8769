#pragma once
// Every level map and one live item object per map item, loaded once on the
// first getInstance() and kept until the process ends, so that laying a
// segment during a run only re-arms objects that already exist.

#include <array>

#include "engine/base/ref.h"
#include "track/map_data.h"

class ItemObj;

class MapManager {
 public:
  static constexpr int kMapCount = 24;
  // Maps 0 and 1 teach, 2 to 5 are transits, 6 to 23 the regular segments.
  static constexpr int kFirstTransitMap = 2;
  static constexpr int kFirstRegularMap = 6;

  // The one manager; the first call loads every map and builds their objects.
  static MapManager* getInstance();

  // Reads maps 0 to 23 and logs a transit or regular map whose width differs
  // from the others' (segments of unequal width overlap or leave gaps).
  void loadTMXMap();
  // Builds one item object per record of every map, in record order.
  void initItemGround();

  // Map i (0 to 23); never null once loaded.
  MapData* getMap(int i) const { return maps[static_cast<size_t>(i)]; }
  // The objects of map i, one per record, in the same order.
  const engine::RefList<ItemObj>& getItemObjs(int i) const {
    return *itemObjLists[static_cast<size_t>(i)];
  }
  // Item objects over all maps; the track reserves room for them.
  size_t totalItemObjs() const;

 private:
  MapManager() = default;
  void checkSegmentWidths() const;

  static MapManager* _instance;
  std::array<MapData*, kMapCount> maps{};
  std::array<engine::RefList<ItemObj>*, kMapCount> itemObjLists{};
};
