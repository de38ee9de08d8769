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
  // The slots of the practice map (the map maker's loop), after the 24: two
  // sets of its objects, laid in turn, since a segment is still on the
  // screen when the next one is laid.
  static constexpr int kPracticeMap = kMapCount;
  static constexpr int kPracticeSets = 2;

  // The one manager; the first call loads every map and builds their objects.
  static MapManager* getInstance();

  // Reads maps 0 to 23 and logs a transit or regular map whose width differs
  // from the others' (segments of unequal width overlap or leave gaps).
  void loadTMXMap();
  // Builds one item object per record of every map, in record order.
  void initItemGround();

  // Map i (0 to 23, or the practice map once there is one); never null once loaded.
  MapData* getMap(int i) const { return maps[static_cast<size_t>(i)]; }
  // The objects of map i, one per record, in the same order.
  const engine::RefList<ItemObj>& getItemObjs(int i) const {
    return *itemObjLists[static_cast<size_t>(i)];
  }
  // Whether there is a map i to lay.
  bool hasMap(int i) const {
    return i >= 0 && i < kSlots && maps[static_cast<size_t>(i)] != nullptr;
  }

  // A practice run: the track lays map as every segment. The manager owns it
  // from now on; its objects are built now, or with the other maps' when the
  // manager is made later (they need the item sheet the loading step reads).
  // Objects of the map it replaces that are still on the track stay until
  // they leave it, so the new map shows from the next segment on.
  static void setPracticeMap(MapData* map);
  bool hasPracticeMap() const { return hasMap(kPracticeMap); }
  // The practice slot to lay next: each set in turn.
  int nextPracticeSlot();
  // Item objects over all maps; the track reserves room for them.
  size_t totalItemObjs() const;

 private:
  MapManager() = default;
  void checkSegmentWidths() const;
  // Builds the objects of slot i's map, replacing those it had.
  void buildItemObjs(int i);
  void adoptPracticeMap(MapData* map);

  static constexpr int kSlots = kMapCount + kPracticeSets;
  static MapManager* _instance;
  static MapData* pendingPractice;  // set before the manager was made
  // The practice slots all name the one practice map, owned by the first.
  std::array<MapData*, kSlots> maps{};
  std::array<engine::RefList<ItemObj>*, kSlots> itemObjLists{};
  int practiceTurn = 0;
};
