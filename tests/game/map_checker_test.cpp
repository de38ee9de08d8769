// The map checker on small fixtures: its model of the runner's moves against
// the engine's own action playback, the planner on hand-made hazards, the
// walks of a map and of the tutorial, and the reader on a small TMX file.
#include "checker/map_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "checker/map_checker_reader.h"
#include "defs/game_defs.h"
#include "engine/action/action.h"
#include "engine/base/assets.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"

namespace {

using namespace map_checker;
namespace tuning = runner_tuning;

// ---------------------------------------------------------------------------
// The runner's moves as engine actions, written the way the runner plays them:
// each move a timed move with its easing, ended by a call-back that starts the next.
class EngineMoves {
 public:
  explicit EngineMoves(engine::testing::StageHarness& stage) {
    node_ = engine::Node::create();
    node_->setPosition(tuning::kRunnerX, kBaseY);
    stage.scene()->addChild(node_);
  }
  float y() const { return node_->position().y; }

  void press(Press press) {
    if (press == Press::Down && motion_ == Motion::Run) {
      motion_ = Motion::FlipDown;
      move(engine::moveTo(tuning::kFlipTime, {x(), kUnderY}), [this] { motion_ = Motion::UnderRun; });
      return;
    }
    if (press != Press::Jump) return;
    if (motion_ == Motion::UnderRun) {
      node_->stopActions();
      motion_ = Motion::FlipUp;
      move(engine::moveTo(tuning::kFlipTime, {x(), kBaseY}), [this] { land(); });
    } else if ((motion_ == Motion::Rise || motion_ == Motion::Fall) && !doubleJumped_) {
      node_->stopActions();
      doubleJumped_ = true;
      motion_ = Motion::DoubleRise;
      rise(tuning::kDoubleJumpHeight);
    } else if (motion_ == Motion::Run) {
      node_->stopActions();
      motion_ = Motion::Rise;
      rise(tuning::kJumpHeight);
    }
  }

 private:
  float x() const { return node_->position().x; }
  void move(engine::Action* action, std::function<void()> then) {
    node_->run(engine::sequence({action, engine::call(std::move(then))}));
  }
  void rise(float height) {
    move(engine::sineOut(engine::moveTo(height / 100 * tuning::kJumpUpTime, {x(), y() + height})),
         [this] { fall(); });
  }
  void fall() {
    motion_ = Motion::Fall;
    float seconds = (y() - kBaseY) / 100 * tuning::kFallTime;
    move(engine::sineIn(engine::moveTo(seconds, {x(), kBaseY})), [this] { land(); });
  }
  void land() {
    doubleJumped_ = false;
    motion_ = Motion::Run;
  }

  engine::Node* node_;
  Motion motion_ = Motion::Run;
  bool doubleJumped_ = false;
};

struct MoveScript {
  const char* name;
  std::map<int, Press> presses;  // frame (from 1) -> the press made before its step
};

TEST(MapCheckerMotion, FollowsTheEngineFrameByFrame) {
  const std::vector<MoveScript> scripts = {
      {"jump", {{1, Press::Jump}}},
      {"double jump while rising", {{1, Press::Jump}, {9, Press::Jump}}},
      {"double jump while falling", {{1, Press::Jump}, {27, Press::Jump}}},
      {"a third press is ignored", {{1, Press::Jump}, {9, Press::Jump}, {14, Press::Jump}}},
      {"jump again on landing", {{1, Press::Jump}, {38, Press::Jump}, {45, Press::Jump}}},
      {"flip down and back up", {{1, Press::Down}, {20, Press::Jump}}},
      {"presses during a flip are ignored", {{1, Press::Down}, {4, Press::Jump}, {30, Press::Jump}, {33, Press::Down}}},
      {"no flip down in the air", {{1, Press::Jump}, {5, Press::Down}}},
  };
  for (const MoveScript& script : scripts) {
    SCOPED_TRACE(script.name);
    engine::testing::StageHarness stage;
    EngineMoves engineMoves(stage);
    RunnerPose pose;
    for (int frame = 1; frame <= 90; ++frame) {
      auto it = script.presses.find(frame);
      if (it != script.presses.end()) {
        engineMoves.press(it->second);
        applyPress(pose, it->second);
      }
      stage.frames(1);
      stepFrame(pose);
      ASSERT_NEAR(pose.y, engineMoves.y(), 1e-3) << "frame " << frame;
    }
    EXPECT_TRUE(pose.running());
  }
}

TEST(MapCheckerMotion, BoxesAndAcceptedPresses) {
  RunnerPose pose;
  engine::Rect run = pose.box(100);
  EXPECT_EQ(run, engine::Rect(75, tuning::kTrackTop, 50, 100));
  EXPECT_FALSE(applyPress(pose, Press::None));
  ASSERT_TRUE(applyPress(pose, Press::Jump));
  stepFrame(pose);
  EXPECT_EQ(pose.box(0).size, engine::Size(50, 50));
  EXPECT_FALSE(applyPress(pose, Press::Down));
  EXPECT_TRUE(applyPress(pose, Press::Jump));  // the double jump
  EXPECT_FALSE(applyPress(pose, Press::Jump));

  RunnerPose below;
  ASSERT_TRUE(applyPress(below, Press::Down));
  for (int i = 0; i < 9; ++i) stepFrame(below);
  ASSERT_EQ(below.motion, Motion::UnderRun);
  EXPECT_EQ(below.box(0).maxY(), tuning::kTrackUnderside);
}

// ---------------------------------------------------------------------------
// Hazards by hand: pictures standing on the top surface, hanging from the underside, or floating.
Hazard onTop(float x, float width, float height) {
  return {{x, tuning::kTrackTop, width, height}};
}
Hazard hanging(float x, float width, float height) {
  return {{x, tuning::kTrackUnderside - height, width, height}};
}
Hazard floating(float x, float bottom, float width, float height) {
  return {{x, bottom, width, height}};
}

PlanStart entry(Motion motion = Motion::Run) {
  PlanStart start;
  start.pose.motion = motion;
  start.pose.y = start.pose.moveFromY = motion == Motion::UnderRun ? kUnderY : kBaseY;
  start.x = 0;
  return start;
}

// Plays a plan's presses on the model and reports whether it ever touches a
// hazard's own box, and how it ends.
bool replayTouches(const Plan& plan, const PlanStart& start, const std::vector<Hazard>& hazards,
                   RunnerPose& end) {
  RunnerPose pose = start.pose;
  size_t next = 0;
  for (int frame = 1; frame <= plan.doneFrame; ++frame) {
    if (next < plan.frames.size() && plan.frames[next] == frame) applyPress(pose, plan.presses[next++]);
    stepFrame(pose);
    engine::Rect body = pose.box(start.x + static_cast<float>(frame) * kFrameScroll);
    for (const Hazard& h : hazards) {
      engine::Rect box = h.box;
      box.origin.x += h.speed * static_cast<float>(frame) * kFrameSeconds;
      if (box.intersects(body)) return true;
    }
  }
  end = pose;
  return false;
}

struct PlanCase {
  const char* name;
  std::vector<Hazard> hazards;
  Motion from;
  bool passes;
  int presses;  // presses (other than waiting) the found plan makes; -1: any
};

// The planner's keys round as std::lround does, on halves and their
// neighbours, far from zero and next to it, on both sides.
TEST(MapCheckerPlan, KeysRoundAsTheLibraryDoes) {
  std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-30f, 2.5f, -2.5f, 3.5f, 1e7f + 0.5f,
                               -8388607.5f, 2500.0f * 16, 123.456f * 16};
  for (float half : {0.5f, 1.5f, 2.5f, 40.5f, 4095.5f, 8388607.5f}) {
    for (float v : {half, -half}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, 0.0f));
      values.push_back(std::nextafter(v, 2 * v));
    }
  }
  for (float v : values) EXPECT_EQ(roundHalfAway(v), std::lround(v)) << v;
}

TEST(MapCheckerPlan, FindsAPathOrNamesTheBlocker) {
  const float wallTop = 505 - 25;  // the highest a double jump's box gets, less a little
  const std::vector<PlanCase> cases = {
      {"nothing in the way", {}, Motion::Run, true, 0},
      {"a spiked block", {onTop(400, 64, 50)}, Motion::Run, true, 1},
      {"a spiked block just before the goal: the plan ends landed", {onTop(880, 64, 50)},
       Motion::Run, true, 1},
      {"a spiked block met from below", {onTop(400, 64, 50)}, Motion::UnderRun, true, 0},
      {"a ball the runner passes under", {floating(400, 265, 50, 50)}, Motion::Run, true, 0},
      {"hanging spikes met from below", {hanging(400, 64, 50)}, Motion::UnderRun, true, 1},
      {"a pillar too high for one jump, and spikes below",
       {onTop(400, 48, 250), hanging(400, 48, 110)}, Motion::Run, true, 2},
      {"a wall on both sides", {onTop(400, 48, wallTop - 150), hanging(400, 48, 110)}, Motion::Run,
       false, -1},
      {"a wall met from below", {onTop(400, 48, wallTop - 150), hanging(400, 48, 110)},
       Motion::UnderRun, false, -1},
      {"a bolt flying at the runner", {{{900, 180, 96, 20}, -852}}, Motion::Run, true, -1},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlanStart start = entry(c.from);
    Plan plan = findPlan(start, c.hazards, {1000, 2});
    ASSERT_EQ(plan.found, c.passes);
    if (!c.passes) {
      EXPECT_GE(plan.blocker, 0);
      EXPECT_LT(plan.reachedX, 400);
      continue;
    }
    RunnerPose end;
    EXPECT_FALSE(replayTouches(plan, start, c.hazards, end));
    EXPECT_TRUE(end.running());
    EXPECT_GE(start.x + static_cast<float>(plan.doneFrame) * kFrameScroll, 1000);
    int presses = 0;
    for (Press p : plan.presses) presses += p != Press::None;
    if (c.presses >= 0) {
      EXPECT_EQ(presses, c.presses);
    }
  }
}

TEST(MapCheckerPlan, BlockerIsTheHazardThatStopsTheFurthestTry) {
  // A block that is easy to jump, then a wall nothing passes.
  std::vector<Hazard> hazards = {onTop(300, 64, 50), onTop(900, 48, 350), hanging(900, 48, 110)};
  Plan plan = findPlan(entry(), hazards, {1400, 2});
  ASSERT_FALSE(plan.found);
  EXPECT_TRUE(plan.blocker == 1 || plan.blocker == 2) << plan.blocker;
  EXPECT_GT(plan.reachedX, 500);
  EXPECT_LT(plan.reachedX, 900);
}

TEST(MapCheckerPlan, GrowsHazardsByTheMarginAndOneFrameOfClosing) {
  Hazard still = onTop(100, 64, 50);
  EXPECT_EQ(grownBox(still, 2), engine::Rect(100 - 2 - kFrameScroll, 153, 68 + kFrameScroll, 54));
  Hazard flying{{100, 200, 96, 20}, -600};
  float closing = kFrameScroll + 600 * kFrameSeconds;
  EXPECT_NEAR(grownBox(flying, 0).minX(), 100 - closing, 1e-4);
  EXPECT_NEAR(grownBox(flying, 0).size.width, 96 + closing, 1e-4);
}

TEST(MapCheckerPlan, NextPressActsOnlyWhenWaitingWouldHurt) {
  // Nothing ahead: wait.
  EXPECT_EQ(nextPress(entry(), {}, {800, 2}), Press::None);
  // A block so close that only a jump or a flip started now clears it.
  std::vector<Hazard> close = {onTop(50, 64, 50)};
  Press now = nextPress(entry(), close, {800, 2});
  EXPECT_NE(now, Press::None);
  // Far enough to wait one more tick.
  std::vector<Hazard> far = {onTop(600, 64, 50)};
  EXPECT_EQ(nextPress(entry(), far, {1200, 2}), Press::None);
}

// ---------------------------------------------------------------------------
// Whole maps, built by hand.
MapItem item(int type, const char* image, float left, float bottom, float width, float height) {
  MapItem it;
  it.type = type;
  it.image = image;
  it.centre = {left + width / 2, bottom + height / 2};
  it.body = {width, height};
  return it;
}

MapItem block(float x) { return item(ITEM_ZHANGAI, "dici", x, 155, 64, 50); }
MapItem hangingBlock(float x) { return item(ITEM_ZHANGAI, "dici", x, 95, 64, 50); }

MapLayout layoutOf(std::vector<MapItem> items, float width = 1920) {
  MapLayout layout;
  layout.path = "fixture";
  layout.width = width;
  layout.height = 540;
  layout.items = std::move(items);
  return layout;
}

TEST(MapCheckerMap, PassesOrSaysWhatBlocksWhereAndFromWhichSide) {
  EXPECT_TRUE(checkMap(layoutOf({block(400), hangingBlock(800), block(1200)})).passed);

  MapItem wall = item(ITEM_ZHANGAI, "dici_gao", 900, 155, 48, 330);
  wall.column = 56;
  wall.row = 77;
  Verdict blocked = checkMap(layoutOf({block(400), wall, hangingBlock(900)}));
  ASSERT_FALSE(blocked.passed);
  EXPECT_NE(blocked.message.find("no press sequence"), std::string::npos) << blocked.message;
  EXPECT_NE(blocked.message.find("blocked by"), std::string::npos) << blocked.message;
  EXPECT_TRUE(blocked.message.find("\"dici_gao\" at column 56") != std::string::npos ||
              blocked.message.find("\"dici\"") != std::string::npos)
      << blocked.message;

  // Hanging spikes right at the start: the runner on top is fine, from below
  // there is no time to flip up.
  Verdict below = checkMap(layoutOf({item(ITEM_ZHANGAI, "dici_gao", 0, 35, 48, 110)}));
  ASSERT_FALSE(below.passed);
  EXPECT_NE(below.message.find("running below"), std::string::npos) << below.message;

  // A hazard still ahead of the runner when the next map takes over.
  Verdict late = checkMap(layoutOf({block(1800)}));
  ASSERT_FALSE(late.passed);
  EXPECT_NE(late.message.find("too close to the map's end"), std::string::npos) << late.message;
}

TEST(MapCheckerMap, ATurningDartSweepsItsDiagonal) {
  MapLayout layout = layoutOf({item(ITEM_ZHANGAI_FEIBIAO, "feibiao", 400, 300, 40, 40),
                               item(ITEM_MONEY, "jinbi", 600, 170, 28, 28)});
  std::vector<Hazard> hazards = hazardsOf(layout, 1000);
  ASSERT_EQ(hazards.size(), 1u);  // the coin hurts nobody
  EXPECT_NEAR(hazards[0].box.size.width, 56.57f, 0.01f);
  EXPECT_NEAR(hazards[0].box.midX(), 1420, 1e-3);
  EXPECT_NEAR(hazards[0].box.midY(), 320, 1e-3);
  EXPECT_EQ(hazards[0].item, 0);
}

// The tutorial by hand: triggers as the first game builds them (540 high).
MapItem trigger(int type, float x) { return item(type, "yindao", x, 0, 40, 540); }

std::vector<MapItem> tutorialItems() {
  return {trigger(ITEM_TEACH_DOWN, 300),   block(500),   block(640),
          trigger(ITEM_TEACH_UP, 900),     hangingBlock(1100),
          trigger(ITEM_TEACH_JUMP, 1400),  block(1464),
          trigger(ITEM_TEACH_DOUBLEJUMP, 1512),
          item(ITEM_ZHANGAI, "dici_gao", 1560, 155, 48, 220),
          trigger(ITEM_TEACH_SKILL, 2300), block(2600),
          trigger(ITEM_TEACH_OVER, 3400)};
}

Verdict tutorialWith(std::vector<MapItem> items) {
  std::vector<MapItem> first, second;
  for (MapItem& it : items) {
    if (it.centre.x < 1920) {
      first.push_back(it);
    } else {
      it.centre.x -= 1920;
      second.push_back(it);
    }
  }
  return checkTutorial(layoutOf(first), layoutOf(second));
}

TEST(MapCheckerTutorial, TeachesEachMoveInItsState) {
  Verdict good = tutorialWith(tutorialItems());
  EXPECT_TRUE(good.passed) << good.message;

  struct Fault {
    const char* name;
    std::vector<MapItem> items;
    const char* says;
  };
  std::vector<MapItem> swapped = tutorialItems();
  std::swap(swapped[0].type, swapped[3].type);
  std::vector<MapItem> lateDouble = tutorialItems();
  lateDouble[7].centre.x = 1800;    // met after landing, running
  lateDouble[8].type = ITEM_MONEY;  // (so that the pillar does not end the walk first)
  std::vector<MapItem> spikesBelow = tutorialItems();
  spikesBelow.push_back(hangingBlock(700));  // on the underside run the down prompt leads to
  std::vector<MapItem> missing = tutorialItems();
  missing.pop_back();
  std::vector<MapItem> endEarly = tutorialItems();
  endEarly[9].centre.x = 1760;
  endEarly.back().centre.x = 1850;
  const std::vector<Fault> faults = {
      {"up before down", swapped, "not once each"},
      {"double jump met running", lateDouble, "needs it in the air"},
      {"the taught path hits spikes", spikesBelow, "run into"},
      {"no end trigger", missing, "not once each"},
      {"the end in the first map", endEarly, "lies in the first map"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    Verdict v = tutorialWith(f.items);
    ASSERT_FALSE(v.passed);
    EXPECT_NE(v.message.find(f.says), std::string::npos) << v.message;
  }
}

// ---------------------------------------------------------------------------
// The reader on a small map of 16 x 5 cells, 8 columns by 108 rows.
class MapCheckerReader : public ::testing::Test {
 protected:
  engine::Stage stage_;  // owns the frame cache the reader measures pictures with
  void SetUp() override {
    engine::assets::setRoot(folder_.path());
    engine::Texture* texture =
        engine::Texture::fromPixels(128, 128, engine::PixelBytes(128 * 128 * 4, 0), "fixture");
    for (auto [name, w, h] : std::vector<std::tuple<const char*, float, float>>{
             {"dici.png", 64, 50}, {"jianzhen.png", 96, 40}, {"jiasu.png", 48, 48},
             {"yindao.png", 40, 120}}) {
      engine::Stage::current()->frames().addFrame(
          name, engine::SheetFrame::create(texture, {0, 0, w, h}, false, {}, {w, h}));
    }
  }
  void write(const std::string& cells) {
    std::string tiles;
    const char* kinds[][3] = {{"zhangai", "dici", "0"},     {"zhangai", "dici", "4"},
                              {"zhangai_jian", "jianzhen", " 0"}, {"speed", "jiasu", "0x"},
                              {"teach-up", "yindao", "0"},  {"hero", "dici", "0"},
                              {"money", "nothing", "0"}};
    for (int i = 0; i < 7; ++i) {
      tiles += "<tile id=\"" + std::to_string(i) + "\"><properties><property name=\"type\" value=\"" +
               kinds[i][0] + "\"/><property name=\"imagename\" value=\"" + kinds[i][1] +
               "\"/><property name=\"fanzhuan\" value=\"" + kinds[i][2] + "\"/></properties></tile>";
    }
    std::ofstream(folder_.path() / "m.tmx")
        << "<?xml version=\"1.0\"?><map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"8\" height=\"108\" tilewidth=\"16\" "
           "tileheight=\"5\" infinite=\"0\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
           "tileheight=\"5\" tilecount=\"7\" columns=\"0\">"
        << tiles << "</tileset><layer id=\"1\" name=\"itemground\" width=\"8\" height=\"108\">"
        << "<data encoding=\"csv\">" << cells << "</data></layer></map>";
  }
  // CSV rows of 8 columns, all empty but the given cells (column, row) -> gid.
  static std::string grid(const std::map<std::pair<int, int>, uint32_t>& cells) {
    std::string csv;
    for (int r = 0; r < 108; ++r) {
      for (int c = 0; c < 8; ++c) {
        auto it = cells.find({c, r});
        csv += std::to_string(it == cells.end() ? 0u : it->second);
        csv += r == 107 && c == 7 ? "\n" : ",";
      }
    }
    return csv;
  }

  engine::testing::TempFolder folder_;
};

TEST_F(MapCheckerReader, PlacesBodiesAsTheItemObjectsDo) {
  write(grid({{{1, 77}, 1},                 // a block on the top surface
              {{1, 89}, 2 | 0x40000000u},   // the same, hanging, shown flipped in Tiled
              {{0, 50}, 3},                 // a bolt: half its height
              {{3, 70}, 4},                 // a speed pickup: a quarter of its width
              {{5, 66}, 5}}));              // a trigger
  std::vector<std::string> problems;
  auto layout = readMapLayout("m.tmx", {}, problems);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(layout->width, 128);
  EXPECT_EQ(layout->height, 540);
  ASSERT_EQ(layout->items.size(), 5u);
  struct Expect {
    int type;
    engine::Vec2 centre;
    engine::Size body;
  };
  // Column by column, top row first.
  const Expect expected[] = {
      {ITEM_ZHANGAI_JIAN, {48, 300}, {96, 20}},  // row 50: y 290, plus a quarter of 40
      {ITEM_ZHANGAI, {48, 180}, {64, 50}},       // row 77: y 155
      {ITEM_ZHANGAI, {48, 120}, {64, 50}},       // row 89: y 95
      {ITEM_SPEED, {72, 214}, {12, 48}},
      {ITEM_TEACH_UP, {100, 270}, {40, 120}},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout->items[i].type, expected[i].type);
    EXPECT_EQ(layout->items[i].centre, expected[i].centre);
    EXPECT_EQ(layout->items[i].body, expected[i].body);
  }
  EXPECT_EQ(layout->items[2].fanzhuan, 4);
  EXPECT_EQ(layout->items[3].fanzhuan, 0);  // "0x" reads as 0

  problems.clear();
  auto firstGame = readMapLayout("m.tmx", {true}, problems);
  ASSERT_TRUE(firstGame);
  EXPECT_EQ(firstGame->items[4].body, engine::Size(40, 540));
  EXPECT_EQ(firstGame->items[4].centre, engine::Vec2(100, 270));
  EXPECT_EQ(firstGame->items[1].body, engine::Size(64, 50));
}

TEST_F(MapCheckerReader, DescribesCellsTheGameWouldBuildOtherwise) {
  write(grid({{{0, 77}, 2},                // hangs in the game, upright in Tiled
              {{1, 77}, 1 | 0x80000000u},  // upright in the game, mirrored in Tiled
              {{2, 77}, 6},                // a runner cell
              {{3, 77}, 7}}));             // no such picture
  std::vector<std::string> problems;
  auto layout = readMapLayout("m.tmx", {}, problems);
  ASSERT_TRUE(layout);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("column 0, row 77"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("flipped"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("flipped"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("\"hero\" is no item"), std::string::npos) << problems[2];
  EXPECT_NE(problems[3].find("no picture \"nothing.png\""), std::string::npos) << problems[3];
  EXPECT_EQ(layout->items.size(), 3u);  // the cell without a picture is left out

  problems.clear();
  EXPECT_FALSE(readMapLayout("none.tmx", {}, problems));
  ASSERT_EQ(problems.size(), 1u);
}

}  // namespace
