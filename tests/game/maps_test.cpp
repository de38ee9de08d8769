// The 24 level maps of the built asset tree: each reads cleanly against the
// item sheet, each regular and transit map can be passed from every entry,
// the tutorial teaches its moves in order, the widths agree, and Tiled can
// draw every map.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "checker/map_checker_reader.h"
#include "defs/game_defs.h"
#include "engine/base/assets.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particle_config.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "support/temp_folder.h"
#include "track/arrow_flight.h"

namespace {

using namespace map_checker;

constexpr int kMaps = 24;
// The real maps keep room to spare: every hazard grown by 4 points a side
// (more would close the 10-point gap between the two running lanes).
constexpr CheckOptions kRoomy{4};

std::string mapPath(int index) { return "map/map" + std::to_string(index) + ".tmx"; }

class Maps : public ::testing::Test {
 protected:
  engine::Stage stage_;  // owns the frame cache the maps are read against
  void SetUp() override {
    engine::assets::setRoot(FLIPSIDE_ASSETS);
    ASSERT_TRUE(engine::Stage::current()->frames().addSheet("item/item.plist"));
  }
  static MapLayout read(int index, bool firstGame = false) {
    std::vector<std::string> problems;
    auto layout = readMapLayout(mapPath(index), {firstGame}, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return layout ? *layout : MapLayout{};
  }
  static std::vector<int> typesIn(const MapLayout& layout) {
    std::vector<int> types;
    for (const MapItem& item : layout.items) types.push_back(item.type);
    return types;
  }
};

class EachRegularMap : public Maps, public ::testing::WithParamInterface<int> {};

TEST_P(EachRegularMap, PassesFromEveryEntry) {
  MapLayout layout = read(GetParam());
  ASSERT_FALSE(layout.items.empty());
  Verdict verdict = checkMap(layout, kRoomy);
  EXPECT_TRUE(verdict.passed) << verdict.message;
}

// A wave's arrow flies across the screen at any moment, at any height a wave
// takes: wherever it crosses, the map still leaves a way past it.
TEST_P(EachRegularMap, LeavesAWayPastAnArrowWhereverItCrosses) {
  MapLayout layout = read(GetParam());
  engine::SheetFrame* arrow =
      engine::Stage::current()->frames().frame(std::string(arrow_flight::kPicture) + ".png");
  ASSERT_TRUE(arrow);
  // The arrow's body is half its picture's height, as for every spike.
  engine::Size body = arrow->originalSize();
  body.height /= 2;
  Verdict verdict = checkArrows(layout, {.arrow = body});
  EXPECT_TRUE(verdict.passed) << verdict.message;
}

INSTANTIATE_TEST_SUITE_P(Maps2To23, EachRegularMap, ::testing::Range(2, kMaps),
                         [](const auto& p) { return "Map" + std::to_string(p.param); });

TEST_F(Maps, TheTutorialTeachesEveryMoveInOrder) {
  MapLayout first = read(0, true);
  MapLayout second = read(1, true);
  Verdict verdict = checkTutorial(first, second, kRoomy);
  EXPECT_TRUE(verdict.passed) << verdict.message;

  // What the first real run needs is picked up on the way, the skill before its prompt.
  float skillTrigger = 0, skillPickup = 1e9f;
  std::set<int> pickups;
  for (const MapLayout* layout : {&first, &second}) {
    float offset = layout == &second ? first.width : 0;
    for (const MapItem& item : layout->items) {
      pickups.insert(item.type);
      if (item.type == ITEM_TEACH_SKILL) skillTrigger = item.centre.x + offset;
      if (item.type == ITEM_ADDSKILL) skillPickup = std::min(skillPickup, item.centre.x + offset);
    }
  }
  for (int type : {ITEM_ADDHP, ITEM_ADDFUHUO, ITEM_ADDWUDI, ITEM_ADDSKILL}) {
    EXPECT_TRUE(pickups.count(type)) << ITEM_TYPE_NAMES[type];
  }
  EXPECT_LT(skillPickup, skillTrigger);
}

TEST_F(Maps, RegularAndTransitMapsShareOneWidth) {
  float width = read(2).width;
  EXPECT_GE(width, 1440);
  for (int i = 3; i < kMaps; ++i) EXPECT_EQ(read(i).width, width) << mapPath(i);
  for (int i = 0; i < kMaps; ++i) EXPECT_EQ(read(i).height, 540) << mapPath(i);
}

TEST_F(Maps, RegularMapsUseEveryKindAndGrowBusier) {
  // Every item kind that does something in a normal run, among maps 6 to 23.
  const std::set<int> wanted = {ITEM_ZHANGAI,  ITEM_ZHANGAI_JIAN, ITEM_ZHANGAI_HUO,
                                ITEM_ZHANGAI_FEIBIAO, ITEM_MONEY, ITEM_SPEED, ITEM_AUTOMOVE,
                                ITEM_JIANMONEY, ITEM_GROUND, ITEM_ADDHP, ITEM_ADDFUHUO};
  std::set<int> used;
  int withStamina = 0;
  std::vector<size_t> hazardCounts;
  for (int i = 6; i < kMaps; ++i) {
    MapLayout layout = read(i);
    std::vector<int> types = typesIn(layout);
    used.insert(types.begin(), types.end());
    withStamina += std::count(types.begin(), types.end(), ITEM_ADDHP) > 0;
    hazardCounts.push_back(hazardsOf(layout).size());
    for (int type : types) {
      EXPECT_FALSE(type >= ITEM_TEACH_DOWN && type <= ITEM_TEACH_OVER) << mapPath(i);
    }
  }
  for (int type : wanted) EXPECT_TRUE(used.count(type)) << ITEM_TYPE_NAMES[type];
  // Each run costs a stamina: about one map in three gives one back.
  EXPECT_GE(withStamina, 5);
  EXPECT_LE(withStamina, 7);
  size_t firstSix = 0, lastSix = 0;
  for (size_t i = 0; i < 6; ++i) {
    firstSix += hazardCounts[i];
    lastSix += hazardCounts[hazardCounts.size() - 1 - i];
  }
  EXPECT_GT(lastSix, firstSix * 3 / 2);
}

// Coins show the way and pickups reward it: none of them sits on a hazard.
TEST_F(Maps, NothingToTakeSitsOnAHazard) {
  for (int i = 0; i < kMaps; ++i) {
    MapLayout layout = read(i);
    std::vector<Hazard> hazards = hazardsOf(layout);
    for (const MapItem& item : layout.items) {
      bool takeable = item.type == ITEM_MONEY || item.type == ITEM_SPEED ||
                      item.type == ITEM_AUTOMOVE || item.type >= ITEM_ADDHP;
      if (!takeable) continue;
      engine::Rect box(item.centre.x - item.body.width / 2, item.centre.y - item.body.height / 2,
                       item.body.width, item.body.height);
      for (const Hazard& h : hazards) {
        EXPECT_FALSE(grownBox(h, 4).intersects(box))
            << mapPath(i) << ": " << item.image << " at column " << item.column << ", row "
            << item.row << " touches " << layout.items[h.item].image << " at column "
            << layout.items[h.item].column;
      }
    }
  }
}

TEST_F(Maps, PicturesAndAnimationsTheItemsNameExist) {
  EXPECT_TRUE(engine::Stage::current()->frames().frame("jiantou.png"));
  ASSERT_TRUE(engine::Stage::current()->armatures().load("runman/donghua.ExportJson"));
  auto donghua = engine::Stage::current()->armatures().find("donghua");
  ASSERT_TRUE(donghua);
  for (int i = 0; i < kMaps; ++i) {
    for (const MapItem& item : read(i).items) {
      if (item.type != ITEM_ADDHP && item.type != ITEM_ADDFUHUO) continue;
      EXPECT_TRUE(donghua->animation(item.image)) << item.image << " in " << mapPath(i);
    }
  }
  EXPECT_TRUE(engine::loadParticleConfig("particle/fire.plist"));
}

// Tiled's own renderer draws every map, pictures included.
TEST_F(Maps, EveryMapOpensInTiled) {
  if (std::system("command -v tmxrasterizer > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
  }
  engine::testing::TempFolder folder;
  for (int i = 0; i < kMaps; ++i) {
    SCOPED_TRACE(mapPath(i));
    std::filesystem::path out = folder.path() / ("map" + std::to_string(i) + ".png");
    std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer '" +
                          (std::filesystem::path(FLIPSIDE_ASSETS) / mapPath(i)).string() + "' '" +
                          out.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SDL_Surface* loaded = IMG_Load(out.string().c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->h, 540);
    // The track layer draws only its strip (y 385 to 415 from the top); what
    // shows elsewhere are the items' pictures.
    int drawn = 0;
    const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
    for (int y = 0; y < picture->h; ++y) {
      if (y >= 385 && y < 415) continue;
      for (int x = 0; x < picture->w; ++x) drawn += pixels[y * picture->pitch + x * 4 + 3] > 0;
    }
    EXPECT_GT(drawn, 5000);
    SDL_FreeSurface(picture);
  }
}

}  // namespace
