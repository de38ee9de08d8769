// Level maps: how cells become item records, what a damaged map stands as,
// and the one item object per record that the map manager builds.
#include <gtest/gtest.h>

#include "engine/stage/stage.h"
#include "engine/render/sheet_frame.h"
#include "engine/store/store.h"
#include "track/map_data.h"
#include "track/map_manager.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// A map as the manager would own it; its records are handed back with it.
struct LoadedMap {
  explicit LoadedMap(int index) : map(MapData::loadMap(index)) {}
  ~LoadedMap() {
    // The destructor body runs before any member goes, so the stage is still current here. The map
    // is deleted first, and the drain then releases what it handed to the pool while that pool
    // still exists.
    delete map;
    engine::Stage::current()->releasePool().drain();
  }
  MapData* operator->() const { return map; }
  engine::Stage stage;  // first made, last gone: it owns the pool the records go through
  MapData* map;
};

TEST(MapRead, CellsBecomeRecordsColumnByColumnWithTypesAndFlipCodesReadAsWritten) {
  engine::Stage tree;  // holds the asset tree the map's own stage reads
  engine::assets::setRoot(kTrackFixtures / "read");
  LogCapture log;
  LoadedMap map(0);
  ASSERT_NE(map.map, nullptr);
  EXPECT_TRUE(map->isReadable());
  // 20 columns and 3 rows of 48-point tiles.
  EXPECT_EQ(map->getCurMapContentSize(), engine::Size(960, 144));
  struct Row {
    float px, py;
    ITEM_TYPE type;
    const char* image;
    int fanzhuan;
    const char* why;
  };
  const Row expected[] = {
      {0, 540, ITEM_NULL, "coin", 3, "\"money \": a trailing space is no name; \"+3\""},
      {0, 444, ITEM_NULL, "coin", 3, "\"Money\": case counts; \"  3\""},
      {48, 540, ITEM_NULL, "coin", 3, "\"null\"; \"3abc\""},
      {48, 444, ITEM_HERO, "coin", 0, "\"hero\" like any name; \"abc\""},
      {96, 492, ITEM_MONEY, "coin", 3, "column 2, row 1"},
      {144, 540, ITEM_ZHANGAI, "block", 0, "an empty flip code"},
      {192, 492, ITEM_ADDSKILL, "star", -1, "\"-1\""},
      {240, 444, ITEM_NULL, "", 0, "a tile without properties"},
      {336, 540, ITEM_MONEY, "coin", 3, "the tile of column 2 again"},
  };
  ASSERT_EQ(map->getItemCount(), static_cast<int>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Row& row = expected[i];
    Item* item = map->getItems()[i];
    EXPECT_EQ(item->getPX(), row.px) << row.why;
    EXPECT_EQ(item->getPY(), row.py) << row.why;
    EXPECT_EQ(item->getItemType(), row.type) << row.why;
    EXPECT_EQ(item->getImgName(), row.image) << row.why;
    EXPECT_EQ(item->getFanzhuan(), row.fanzhuan) << row.why;
  }
  EXPECT_NE(map->getItems()[4], map->getItems()[8]);  // one tile, two records
  // A tile's fault is said once, however many cells show the tile; a flip
  // code with a sign or blanks around it is a number.
  const std::vector<std::string> said = {
      "track: map/map0.tmx: tile 2 is of the unknown type \"money \"; its items are shown but the "
      "runner passes through them",
      "track: map/map0.tmx: tile 1 is of the unknown type \"Money\"; its items are shown but the "
      "runner passes through them",
      "track: map/map0.tmx: tile 3 is of the unknown type \"null\"; its items are shown but the "
      "runner passes through them",
      "track: map/map0.tmx: tile 3 has the \"fanzhuan\" \"3abc\", which is not a number; read "
      "as 3",
      "track: map/map0.tmx: tile 4 has the \"fanzhuan\" \"abc\", which is not a number; read as 0",
      "track: map/map0.tmx: cell (1, 2) is of type \"hero\"; it gets no body, so that it is never "
      "taken for the runner",
      "track: map/map0.tmx: tile 5 has the \"fanzhuan\" \"\", which is not a number; read as 0",
      "track: map/map0.tmx: tile 7 has no \"type\"; its items are shown but the runner passes "
      "through them",
      "track: map/map0.tmx: tile 7 has no \"imagename\"; its items are not shown and have no body",
      "track: map/map0.tmx: tile 7 has no \"fanzhuan\"; its items are not turned",
  };
  EXPECT_EQ(log.lines, said);
}

TEST(MapRead, ATilesetFaultIsSaidOnceOverEveryMapThatUsesIt) {
  engine::Stage tree;  // holds the asset tree the maps' own stages read
  engine::assets::setRoot(kTrackFixtures / "read");
  LogCapture log;
  LoadedMap first(0);
  LoadedMap second(0);
  EXPECT_EQ(log.count("tile 7 has no \"type\""), 1);
  EXPECT_EQ(log.count("tile 3 is of the unknown type"), 1);
  EXPECT_EQ(log.count("is of type \"hero\""), 2) << "a cell's fault is its map's";
}

TEST(MapRead, FlipCodesAreReadAsAScanForOneInteger) {
  struct Case {
    const char* text;
    int value;
  };
  // Leading blanks are skipped, one sign is taken, and digits are read up to the first other
  // character: "\t-12x" gives -12. Text without a digit at that place gives 0, and a number too
  // large for an int stops at 2147483647.
  const Case cases[] = {{"3", 3},   {"   3", 3}, {"+3", 3},  {"3abc", 3},
                        {"abc", 0}, {"", 0},     {"-1", -1}, {"\t-12x", -12},
                        {"-", 0},   {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(scanFirstInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(MapRead, AnEmptyItemLayerGivesNoRecordsAndKeepsItsSize) {
  engine::Stage tree;  // holds the asset tree the map's own stage reads
  engine::assets::setRoot(kTrackFixtures / "read");
  LoadedMap map(1);
  ASSERT_NE(map.map, nullptr);
  EXPECT_TRUE(map->isReadable());
  EXPECT_EQ(map->getItemCount(), 0);
  EXPECT_EQ(map->getCurMapContentSize(), engine::Size(960, 540));
}

TEST(MapRead, ADamagedMapIsLoggedOnceAndStandsAsAnEmptyScreen) {
  engine::Stage tree;  // holds the asset tree the map's own stage reads
  engine::assets::setRoot(kTrackFixtures / "read");
  struct Case {
    int index;
    const char* file;
    const char* fault;
  };
  const Case cases[] = {{2, "map/map2.tmx", "no \"itemground\" layer"},
                        {3, "map/map3.tmx", "not a map"},
                        {4, "map/map4.tmx", "missing"}};
  for (const Case& c : cases) {
    LogCapture log;
    LoadedMap map(c.index);
    ASSERT_NE(map.map, nullptr) << c.fault;
    EXPECT_FALSE(map->isReadable()) << c.fault;
    EXPECT_EQ(map->getItemCount(), 0) << c.fault;
    EXPECT_EQ(map->getCurMapContentSize(), engine::Size(960, 540)) << c.fault;
    EXPECT_EQ(log.count(c.file), 1) << c.fault;
    EXPECT_EQ(log.lines.size(), 1u) << c.fault;
  }
}

// The manager as the loading step uses it, on a tree with one damaged map and
// one of another width.
TEST(MapManagerLoad, EveryRecordGetsItsObjectInOrderAndFaultyMapsAreLoggedOnce) {
  engine::Stage stage;
  TrackTree tree;
  // The text breaks off inside its first tag, so it cannot be parsed as a map.
  tree.write("map/map7.tmx", "<map");
  std::filesystem::copy_file(kTrackFixtures / "read/map/map1.tmx", tree.root() / "map/map9.tmx",
                             std::filesystem::copy_options::overwrite_existing);
  engine::assets::setRoot(tree.root());
  engine::testing::TempFolder profile;
  engine::KeyValueStore::instance().open(profile.path());
  engine::KeyValueStore::instance().setBool("isFirstGame", false);
  engine::Stage::current()->frames().addSheet("item/item.plist", "item/item.png");
  // The capture has to be in place before the first getInstance(), which is where the faults of
  // the maps are logged. The second call returns the same manager and adds no further lines.
  LogCapture log;
  MapManager* manager = MapManager::getInstance();
  ASSERT_EQ(manager, MapManager::getInstance());

  // Map 7 stands in at 960 points, which also differs from 1920, yet it gets a single line: its
  // damage is reported and its width is not.
  EXPECT_EQ(log.count("map/map7.tmx"), 1);
  EXPECT_EQ(log.count("map/map9.tmx: 960 points wide where the other segments are 1920"), 1);
  EXPECT_FALSE(manager->getMap(7)->isReadable());
  EXPECT_EQ(manager->getItemObjs(7).size(), 0u);
  EXPECT_EQ(manager->getMap(7)->getCurMapContentSize().width, 960);
  size_t total = 0;
  for (int i = 0; i < MapManager::kMapCount; ++i) {
    const MapData* map = manager->getMap(i);
    const auto& objects = manager->getItemObjs(i);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(objects.size(), map->getItems().size()) << "map " << i;
    for (size_t k = 0; k < objects.size(); ++k) {
      Item* record = map->getItems()[k];
      ItemObj* object = objects[k];
      EXPECT_EQ(object->getItemType(), record->getItemType()) << "map " << i << " item " << k;
      // A record holds the left edge of its cell and an object holds its centre: with a picture 48
      // wide, a record at 96 gives an object at 96 + 24 = 120.
      EXPECT_EQ(object->getPX(), record->getPX() + object->getSprite()->contentSize().width / 2);
    }
    total += objects.size();
  }
  EXPECT_EQ(manager->totalItemObjs(), total);
  // Two cells of one tile are two objects.
  std::vector<ItemObj*> coins = objectsOf(6, ITEM_MONEY);
  ASSERT_GE(coins.size(), 2u);
  EXPECT_NE(coins[0], coins[1]);
}

}  // namespace
