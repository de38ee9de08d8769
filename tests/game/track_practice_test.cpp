// A practice run (the map maker's loop): every segment is one map from
// outside the asset tree, laid from two sets of its objects in turn, and a
// new version of it shows from the next segment on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "track/map_data.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// The fixture map 6 (1,920 points, ten items) as a map maker keeps it: in a
// folder of its own, with its tileset beside it.
class PracticeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.path() / "maps");
    for (const char* file : {"map6.tmx", "items.tsx"}) {
      fs::copy(kTrackFixtures / "tree/map" / file, folder_.path() / "maps" / file);
    }
  }
  fs::path mapFile() const { return folder_.path() / "maps/map6.tmx"; }
  // The map with its cells of one tile GID emptied.
  void withoutTile(int gid) const {
    std::ifstream in(mapFile());
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // The cells are the numbers between the layer's <data> tags.
    size_t at = text.find('>', text.find("<data")) + 1;
    const size_t end = text.find("</data>");
    const std::string wanted = std::to_string(gid);
    while (at < end) {
      size_t len = text.find_first_not_of("0123456789", at) - at;
      if (text.compare(at, len, wanted) == 0 && len == wanted.size()) text.replace(at, len, "0");
      at += std::max<size_t>(len, 1);
    }
    std::ofstream(mapFile(), std::ios::trunc) << text;
  }
  engine::testing::TempFolder folder_;
};

TEST_F(PracticeRun, EverySegmentIsThePracticeMapAndEachOfItsItemsReachesTheRunner) {
  TrackGame run;
  MapData* practice = MapData::loadFile(mapFile());
  ASSERT_NE(practice, nullptr);
  ASSERT_EQ(practice->getItemCount(), 10);
  MapManager::setPracticeMap(practice);  // before the game has read its maps
  ASSERT_NE(run.start(), nullptr);
  // Where each object of the practice sets got to on the screen, at its leftmost.
  std::map<ItemObj*, float> leftmost;
  for (int step = 0; step < 25 * 10; ++step) {
    run.seconds(0.1);
    for (ItemObj* o : run.ground()->getLiveItems()) {
      if (o->parent() != run.ground()) continue;
      float x = o->position().x + run.ground()->position().x;
      auto [it, fresh] = leftmost.try_emplace(o, x);
      if (!fresh) it->second = std::min(it->second, x);
    }
  }
  ASSERT_GE(run.lays.size(), 4u);
  for (size_t k = 0; k < run.lays.size(); ++k) {
    EXPECT_EQ(run.lays[k].map, MapManager::kPracticeMap + static_cast<int>((k + 1) % 2)) << k;
    EXPECT_EQ(run.lays[k].width, 1920);
  }
  // The segment before is still on the screen when the next is laid: from
  // the other set, none of its objects is pulled away before the runner.
  MapManager* maps = MapManager::getInstance();
  for (int slot : {MapManager::kPracticeMap, MapManager::kPracticeMap + 1}) {
    ASSERT_EQ(maps->getItemObjs(slot).size(), 10u);
    for (ItemObj* o : maps->getItemObjs(slot)) {
      ASSERT_TRUE(leftmost.count(o)) << "slot " << slot << " item at " << o->getPX();
      EXPECT_LT(leftmost[o], 230) << "slot " << slot << " item at " << o->getPX();
    }
  }
}

TEST_F(PracticeRun, ANewVersionShowsFromTheNextSegmentAndTheLastOneLeavesInItsOwnTime) {
  TrackGame run;
  MapManager::setPracticeMap(MapData::loadFile(mapFile()));
  ASSERT_NE(run.start(), nullptr);
  run.seconds(6);  // the second segment is laid at 5 s
  ASSERT_EQ(run.lays.size(), 2u);
  std::set<ItemObj*> before;
  for (ItemObj* o : run.ground()->getLiveItems()) {
    if (o->parent() == run.ground()) before.insert(o);
  }
  ASSERT_FALSE(before.empty());

  withoutTile(1);  // the three blocks of the first column go
  MapData* changed = MapData::loadFile(mapFile());
  ASSERT_NE(changed, nullptr);
  ASSERT_EQ(changed->getItemCount(), 7);
  MapManager::setPracticeMap(changed);
  // Nothing on the track is touched until it leaves.
  for (ItemObj* o : before) EXPECT_EQ(o->parent(), run.ground());
  run.seconds(5);  // the third segment, the first of the new version
  ASSERT_EQ(run.lays.size(), 3u);
  MapManager* maps = MapManager::getInstance();
  const auto& fresh = maps->getItemObjs(run.lays[2].map);
  EXPECT_EQ(fresh.size(), 7u);
  for (ItemObj* o : fresh) EXPECT_TRUE(run.ground()->getLiveItems().contains(o));
  run.seconds(10);
  for (ItemObj* o : run.ground()->getLiveItems()) EXPECT_EQ(before.count(o), 0u);
}

}  // namespace
