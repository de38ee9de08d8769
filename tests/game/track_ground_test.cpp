// The scrolling track: its speed and lay timing, when items join and leave
// it, the order of its segments, pause and replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/gfx/particles.h"
#include "engine/physics/physics.h"
#include "support/game_told.h"
#include "support/log_capture.h"
#include "support/running_game.h"
#include "track/particle_effect.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// A 960-point map passes in 2.5 s and a 1,920-point one in 5 s; the times and distances below are
// worked out from this.
constexpr float kSpeed = 384;  // points per second

TEST(TrackScroll, TheTutorialLaysItsTwoMapsAtTheScrollSpeedAndThenNothing) {
  TrackGame run({.firstGame = true});
  ASSERT_NE(run.start(), nullptr);
  GameGround* track = run.ground();
  // The run started with the scene, in its first move still.
  ASSERT_LT(track->position().x, 0);
  ASSERT_GT(track->position().x, -960);
  // The track's x is negative, so adding x / kSpeed steps back to the moment it stood at 0. At x =
  // -38.4, for example, the scroll began 0.1 s ago.
  const double begun = run.game().stage().elapsedSeconds() + track->position().x / kSpeed;
  // 960 points, then 960 again (the lay lags one map), then map 1's 480, all at one speed.
  for (double t : {2.5, 4.0, 5.0, 6.0, 6.25, 7.0, 9.0}) {
    // Each wait is taken from the stage's clock as it is now, not from the previous checkpoint, so
    // rounding to whole frames does not add up over the seven checks.
    double wait = begun + t - run.game().stage().elapsedSeconds();
    ASSERT_GT(wait, 0) << t;
    run.seconds(wait);
    EXPECT_NEAR(track->position().x, -kSpeed * t, 0.5) << "at " << t << " s";
  }
  run.seconds(30);
  ASSERT_EQ(run.lays.size(), 2u);
  EXPECT_EQ(run.lays[0].map, 0);
  EXPECT_EQ(run.lays[0].width, 960);
  EXPECT_EQ(run.lays[1].map, 1);
  EXPECT_EQ(run.lays[1].width, 480);
  // Map 1 comes on the first tick after the track has moved map 0's width.
  EXPECT_LE(run.lays[1].trackX, -960);
  // The lay is noticed on a tick, so it can be late by one 0.04 s tick of travel, 15.36 points;
  // the other half point is slack.
  EXPECT_GE(run.lays[1].trackX, -960 - kSpeed * 0.04f - 0.5f);
  // With the tutorial's maps used up, the segment is made so wide that the next lay never comes
  // due in practice: at 384 points a second it would take about 30 days.
  EXPECT_EQ(track->getSegmentWidth(), 999999999);
}

TEST(TrackScroll, TheGroundTilesCoverTheViewAndFollowEachMove) {
  TrackGame run({.firstGame = true});
  ASSERT_NE(run.start(), nullptr);
  run.seconds(3);  // past the first move's end
  GameGround* track = run.ground();
  ASSERT_NE(track->getGroundTile(0), nullptr);
  engine::Size tile = track->getGroundTile(0)->contentSize();
  ASSERT_GT(tile.width, 0);
  // Re-anchored at the start of the move under way: 960 points ago.
  float anchoredAt = -960;
  // With the anchor at -960, tile 0 stands at 480 + 960 = 1,440 in the track, which was screen x
  // 480 when the move began. Each further tile adds one tile width, so the row has no gaps.
  for (int i = 0; i < 4; ++i) {
    engine::Sprite* t = track->getGroundTile(i);
    EXPECT_EQ(t->parent(), track);
    EXPECT_EQ(t->zOrder(), 10);
    EXPECT_EQ(t->texture(), track->getGroundTile(0)->texture());
    EXPECT_NEAR(t->position().x, static_cast<float>(i) * tile.width + 480 - anchoredAt, 0.01);
    EXPECT_EQ(t->position().y, tile.height / 2 + 126);
  }
}

TEST(TrackScroll, ANormalRunLaysEveryRegularMapOnceBeforeATransitAtEqualSpacing) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  run.seconds(19 * 5.0 + 2);  // 1,920-point segments: 5 s each
  ASSERT_GE(run.lays.size(), 20u);
  std::set<int> regular;
  // Eighteen lays within 6 to 23, together with a set of 18 different numbers, mean that each
  // regular map came exactly once. Lay 18 is then the transit, and lay 19 opens the next pass.
  for (size_t k = 0; k < 18; ++k) {
    EXPECT_GE(run.lays[k].map, 6);
    EXPECT_LE(run.lays[k].map, 23);
    regular.insert(run.lays[k].map);
    // Map k + 1 comes once the track has moved k widths (the first width twice).
    float moved = 1920.0f * static_cast<float>(std::max<size_t>(k, 0));
    // Lay k is due at k times 1,920 points, give or take one tick of travel; lay 3, for example,
    // at 5,760.
    EXPECT_NEAR(-run.lays[k].trackX, moved, kSpeed * 0.04f + 0.5f) << "lay " << k;
  }
  EXPECT_EQ(regular.size(), 18u);
  EXPECT_GE(run.lays[18].map, 2);
  EXPECT_LE(run.lays[18].map, 5);
  EXPECT_GE(run.lays[19].map, 6);
}

TEST(TrackSegments, OrdersOverSeveralPassesShuffleTheRegularMapsWithOneTransitBetween) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  run.holdTrack();
  GameGround* track = run.ground();
  const int* first = track->getOrder();
  run.lays.clear();
  track->setReplay();  // a new order, laid from its first map
  EXPECT_EQ(track->getOrder(), first) << "one order array for the track's life";
  // setReplay() has already laid one map, so 75 more calls make the 76 lays of four passes, each
  // 18 regular maps and a transit.
  for (int i = 0; i < 4 * 19 - 1; ++i) track->creatNextItemGround();
  ASSERT_EQ(run.lays.size(), 4u * 19u);
  for (size_t pass = 0; pass < 4; ++pass) {
    std::set<int> maps;
    for (size_t k = 0; k < 18; ++k) {
      int map = run.lays[pass * 19 + k].map;
      EXPECT_TRUE(map >= 6 && map <= 23) << "pass " << pass << ": map " << map;
      maps.insert(map);
    }
    EXPECT_EQ(maps.size(), 18u) << "pass " << pass;
    if (pass < 3) {
      int transit = run.lays[pass * 19 + 18].map;
      EXPECT_TRUE(transit >= 2 && transit <= 5) << "after pass " << pass << ": " << transit;
    }
  }
  // The order's length counts the regular maps only; the transit is not part of it.
  EXPECT_EQ(track->getOrderLength(), 18);
}

// The magnet at the far end of every regular map: record x 1,824, 64 wide.
ItemObj* lastPickup(GameGround* track) {
  // at(0) throws if the map has no magnet, so the test fails here instead of going on with a bad
  // pointer.
  return objectsOf(track->getCurrentMap(), ITEM_AUTOMOVE).at(0);
}

TEST(TrackItems, AnItemJoinsTheTrack200PointsBeforeTheScreenAndLeaves200PointsAfter) {
  TrackGame run;
  GameGround* track = run.startHeldFresh();
  ASSERT_NE(track, nullptr);
  ItemObj* magnet = lastPickup(track);
  const float x = magnet->position().x;
  // The record's x of 1,824 plus half the 64-point picture gives 1,856, and a map laid with the
  // track at 0 starts one 960-point screen further on.
  ASSERT_EQ(x, 1856 + 960);  // its centre, at the screen's right edge
  struct Step {
    float left;  // -track x
    bool onTrack, listed;
  };
  // With x at 2,816 the magnet joins at a left edge of 1,656, where it stands at screen x 1,160.
  // It stays up to 3,016, where it stands at -200. The edge is cut to whole points first: 1,655.5
  // counts as 1,655 and is too early, while 3,016.9 still counts as 3,016.
  const Step steps[] = {
      {x - 1160 - 0.5f, false, true},  // truncated left edge 1 short
      {x - 1160, true, true},
      {x + 200, true, true},
      {x + 200.9f, true, true},  // truncates to the same point
      {x + 201, false, false},   // dead and taken off in one tick
  };
  // The steps build on each other: one magnet is followed from waiting, to joined, to gone, so
  // their order matters.
  for (const Step& s : steps) {
    track->setPositionX(-s.left);
    run.tick();
    EXPECT_EQ(magnet->parent() == track, s.onTrack) << "left edge " << s.left;
    EXPECT_EQ(track->getLiveItems().contains(magnet), s.listed) << "left edge " << s.left;
  }
  EXPECT_FALSE(magnet->isVisible());
  EXPECT_FALSE(magnet->getHasAddToGround());
  // Leaving drops the offset of the lay: x goes from 2,816 back to the map's own 1,856, from which
  // the next lay can place it again.
  EXPECT_EQ(magnet->position().x, magnet->getPX());
}

TEST(TrackItems, ACollectedCoinLeavesOnTheNextTickWherever) {
  TrackGame run;
  GameGround* track = run.startHeldFresh();
  ASSERT_NE(track, nullptr);
  run.tick();
  ItemObj* coin = objectsOf(track->getCurrentMap(), ITEM_MONEY).at(0);
  ASSERT_EQ(coin->parent(), track);
  int before = track->countItemsOnTrack();
  // Hiding the coin is what marks it as collected; its position is untouched, so distance cannot
  // be the reason it leaves.
  coin->setVisible(false);
  run.tick();
  EXPECT_EQ(coin->parent(), nullptr);
  EXPECT_FALSE(track->getLiveItems().contains(coin));
  EXPECT_EQ(track->countItemsOnTrack(), before - 1);
}

TEST(TrackItems, LayingAMapAgainPullsItsObjectsOffAndListsEachOnce) {
  TrackGame run;
  GameGround* track = run.startHeldFresh();
  ASSERT_NE(track, nullptr);
  const int map = track->getCurrentMap();
  run.tick();
  const auto& objects = MapManager::getInstance()->getItemObjs(map);
  ASSERT_GT(track->countItemsOnTrack(), 0);
  // Moving the track first shows that a lay is placed from where the track stands: an object with
  // a PX of 120 lands at 120 + 500 + 960 = 1,580.
  track->setPositionX(-500);
  track->creatGround(map);
  for (ItemObj* o : objects) {
    EXPECT_EQ(o->parent(), nullptr);
    // These objects were already listed by the first lay, so listing them again without dropping
    // the old entries would give a count of 2.
    EXPECT_EQ(std::count(track->getLiveItems().begin(), track->getLiveItems().end(), o), 1);
    EXPECT_EQ(o->position().x, o->getPX() + 500 + 960);
  }
  EXPECT_EQ(track->getLiveItems().size(), objects.size());
}

TEST(TrackItems, WhileAutoMoveIsOnCoinsWithin400PointsOfTheRunnerFly) {
  TrackGame run;
  GameGround* track = run.startHeldFresh();
  ASSERT_NE(track, nullptr);
  run.tick();
  std::vector<ItemObj*> coins = objectsOf(track->getCurrentMap(), ITEM_MONEY);
  ASSERT_GE(coins.size(), 3u);
  const float runner = run.scene()->getCurRunnerPostions().x;
  // Screen x of each coin: just inside on either side, and just outside.
  const float at[] = {runner + 400, runner - 400.5f, runner + 401};
  // An item's position is relative to the track, so the track's x is taken off to put the coin at
  // the wanted screen x. A distance of 400.5 still counts as within 400, but 401 does not.
  for (size_t i = 0; i < 3; ++i) coins[i]->setPositionX(at[i] - track->position().x);
  run.tick();
  for (ItemObj* coin : coins) EXPECT_FALSE(coin->getIsAutoMoving()) << "auto move is off";
  track->setAutoMove(true, 10);
  run.tick();
  EXPECT_TRUE(coins[0]->getIsAutoMoving());
  EXPECT_TRUE(coins[1]->getIsAutoMoving());
  EXPECT_FALSE(coins[2]->getIsAutoMoving());
  // Switching the power off stops new coins from starting but does not clear the flag of one
  // already flying.
  track->setAutoMove(false, 0);
  run.tick();
  EXPECT_TRUE(coins[0]->getIsAutoMoving()) << "a flying coin flies on";
}

TEST(TrackPause, TwoPausesAndOneResumeLeaveNothingHeld) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  run.seconds(4);
  GameGround* track = run.ground();
  ItemObj* fire = nullptr;
  for (ItemObj* o : track->getLiveItems()) {
    // A listed item may still be waiting off the track, so the parent is checked as well.
    if (o->getItemType() == ITEM_ZHANGAI_HUO && o->parent() == track) fire = o;
  }
  ASSERT_NE(fire, nullptr);
  track->setPause(true);
  track->setPause(true);
  float x = track->position().x;
  int score = GameData::getInstance()->getScore();
  run.tick();
  run.seconds(1);
  EXPECT_EQ(track->position().x, x);
  EXPECT_EQ(GameData::getInstance()->getScore(), score) << "a paused track does not tick";
  EXPECT_TRUE(fire->getFire()->isPaused());
  track->setPause(false);
  EXPECT_FALSE(track->isPaused());
  // The qualified call reads the base node's own state, past GameGround's isPaused(); both must be
  // released, or the track would count as running while its node stands still.
  EXPECT_FALSE(track->engine::Node::isPaused());
  for (engine::Node* child : track->children()) EXPECT_FALSE(child->isPaused());
  EXPECT_FALSE(fire->getFire()->isPaused());
  run.seconds(1);
  // One second of travel is 384 points; the tolerance of 7 covers about one frame at 60 a second,
  // 6.4 points.
  EXPECT_NEAR(track->position().x, x - kSpeed, 7);
  EXPECT_GT(GameData::getInstance()->getScore(), score);
}

TEST(TrackReplay, AReplayStartsAFreshTrackWithNothingOfTheLastRunLeft) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  run.seconds(12);
  GameGround* track = run.ground();
  ASSERT_GT(track->countItemsOnTrack(), 0);
  // The items on the track are noted before the replay, because setReplay() rebuilds the live list
  // and they could not be found through it afterwards.
  std::vector<ItemObj*> old;
  for (ItemObj* o : track->getLiveItems()) {
    if (o->parent() == track) old.push_back(o);
  }
  // A shot still in flight, a pending wave, the powers on, a ribbon laid.
  track->setAutoAtt(true, 10);
  track->setAutoMove(true, 10);
  track->updateGround(0.04f);
  track->doSkillLogic();
  track->creatJian();
  ASSERT_TRUE(track->isArrowPending());
  GameData::getInstance()->addScore(2000);
  // Cleared here so that lays[0] below is the replay's own first lay.
  run.lays.clear();

  track->setReplay();
  EXPECT_EQ(track->position().x, 0);
  EXPECT_EQ(track->actionCount(), 0u) << "the scroll waits for the next start";
  ASSERT_EQ(run.lays.size(), 1u);
  const auto& fresh = MapManager::getInstance()->getItemObjs(run.lays[0].map);
  EXPECT_EQ(track->getLiveItems().size(), fresh.size());
  for (ItemObj* o : fresh) {
    EXPECT_TRUE(track->getLiveItems().contains(o));
    EXPECT_EQ(o->position().x, o->getPX() + 960);
  }
  for (ItemObj* o : old) {
    // Compared with the track rather than looked up in the live list: map objects are reused, so
    // an old one may rightly be listed again if its map opens the new order.
    EXPECT_NE(o->parent(), track);
  }
  for (engine::Node* child : track->children()) {
    EXPECT_EQ(dynamic_cast<ParticleEffect*>(child), nullptr) << "a shot of the last run";
  }
  EXPECT_FALSE(track->getIsAutoAtt());
  EXPECT_FALSE(track->getIsAutoMove());
  EXPECT_FALSE(track->isArrowPending());
  EXPECT_EQ(track->getArrowTimer(), 0);
  EXPECT_TRUE(track->getArrows().empty());
  EXPECT_EQ(GameData::getInstance()->getCurRankLevel(), 0);
  ASSERT_NE(track->getStreak(), nullptr);
  EXPECT_EQ(track->getStreak()->color(), engine::Color3::white());
  EXPECT_TRUE(track->getStreak()->points().empty());
  EXPECT_TRUE(run.scene()->getCountdownLayer()->children().empty());

  // Only this call sets the scroll going again, and it starts from 0, so a second later the track
  // stands near -384.
  run.scene()->setGameStart();
  run.seconds(1);
  EXPECT_NEAR(track->position().x, -kSpeed, 7);
}

TEST(TrackDamage, AMissingMapStandsAsAnEmptyScreenAndTheRunGoesOn) {
  TrackGame run({.firstGame = true});
  run.tree().remove("map/map0.tmx");
  ASSERT_NE(run.start(), nullptr);
  run.seconds(4);
  ASSERT_EQ(run.lays.size(), 2u);
  EXPECT_EQ(run.lays[0].map, 0);
  EXPECT_EQ(run.lays[0].width, 960);
  EXPECT_EQ(run.lays[1].map, 1);
  EXPECT_LE(run.lays[1].trackX, -960);
  EXPECT_GT(GameData::getInstance()->getScore(), 100);
  EXPECT_GT(run.ground()->countItemsOnTrack(), 0) << "map 1's items";
}

}  // namespace

namespace {

float bodyHeight(ItemObj* o) {
  engine::PhysicsBody* body = engine::physicsBodyOf(o);
  // An object without a body gives 0, so the height checks fail plainly instead of reading through
  // null.
  return body ? body->size().height : 0;
}

TEST(TrackTutorial, ALaidTriggerKeepsItsScreenHighBodyUntilItsFirstContact) {
  TrackGame run({.firstGame = true});
  ASSERT_NE(run.start(), nullptr);
  GameGround* track = run.ground();
  ItemObj* trigger = objectsOf(0, ITEM_TEACH_DOWN).at(0);
  ItemObj* coin = objectsOf(0, ITEM_MONEY).at(0);
  EXPECT_EQ(bodyHeight(trigger), 540) << "laid, and not undone by the lay";
  // The coin is no tutorial trigger, so it keeps its picture's height even in the first game.
  EXPECT_EQ(bodyHeight(coin), 40);
  trigger->reSetBody();  // what its contact does
  EXPECT_EQ(bodyHeight(trigger), 80);
  track->setReplay();  // the tutorial again, from map 0
  EXPECT_EQ(bodyHeight(trigger), 540);
  // The flag is changed only after the tall body has been seen again. Laying map 0 once more then
  // picks the 80-point picture height, so the choice is made afresh at each lay.
  GameData::getInstance()->setIsFirstGame(false);
  track->creatGround(0);
  EXPECT_EQ(bodyHeight(trigger), 80) << "past the tutorial every body is its picture's";
}

// --verbose is for reading: the track's steps, its items coming and going and
// its blasts, are the trace's to tell, not the log's.
TEST(TrackLog, TenSecondsOfARunWriteNoDebugLine) {
  engine::testing::GameHarness game({.firstGame = false, .ints = {{"wudiCount", 1000}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  engine::testing::GameTold told;
  // Lowered only once the run has started, so the ten seconds below are judged and not the start.
  // The level outlives this test, which is why it is put back to Info at the end.
  engine::log::setMinimumLevel(engine::LogLevel::Debug);
  {
    engine::testing::LogCapture log;
    game.seconds(10);
    for (const auto& line : log.lines) {
      EXPECT_NE(line.level, engine::LogLevel::Debug) << line.tag << ": " << line.text;
    }
  }
  engine::log::setMinimumLevel(engine::LogLevel::Info);
  // Ten seconds cover 3,840 points, two regular maps, so lays must have happened; without this
  // check a run that stood still would pass as quiet.
  EXPECT_GT(told.count("lay"), 0) << "the track went on laying its maps";
  EXPECT_GT(GameData::getInstance()->getScore(), 200);
}

}  // namespace
