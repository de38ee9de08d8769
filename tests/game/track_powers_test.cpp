// The powers the track carries: their timers in the tick, the skill's shots,
// the invincibility's blast and the ribbon's colours.
#include <gtest/gtest.h>

#include <functional>

#include "runner/runner.h"
#include "track/particle_effect.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// A normal run with the track held, freshly laid: the regular map's block
// (track x 1480), fire (1864), dart (2137), fixed arrow (2354) and hanging
// block (2728) lie ahead, nothing on the track yet.
class Powers : public ::testing::Test {
 protected:
  // Holds the track still, so a test moves it only by viewFrom() and its timers advance only by
  // tick(). A failed assertion here keeps the test body from running, so the tests use the pointer
  // without checking it again.
  void SetUp() override {
    track = run.startHeldFresh();
    ASSERT_NE(track, nullptr);
    // The tests place the view on the layout every fixture map but the densest shares.
    ASSERT_NE(track->getCurrentMap(), 23);
  }
  // Takes the first in record order; at() throws if the map has no object of the type, instead of
  // handing back a bad pointer.
  ItemObj* first(ITEM_TYPE type) { return objectsOf(track->getCurrentMap(), type).at(0); }
  // Counts from the start of the run, not since the last tick, so the sizes compared below are
  // running totals.
  std::vector<engine::testing::Told> bullets() const { return run.eventsOf("bullet"); }
  std::vector<engine::testing::Told> blasts() const { return run.eventsOf("blast"); }

  TrackGame run;
  GameGround* track = nullptr;
};

TEST_F(Powers, EachTimedPowerRunsTenSecondsOfTicksRestartsWhenRetakenAndAReplayEndsSome) {
  struct Power {
    const char* name;
    std::function<void(GameGround*)> start;
    std::function<bool(GameGround*)> on;
    // Whether setReplay() is expected to switch the power off; the speed-up is the one that
    // outlasts it.
    bool endsOnReplay;
  };
  const Power powers[] = {
      {"skill", [](GameGround* t) { t->callSkillLogic(); }, [](GameGround* t) { return t->isSkillIng(); },
       true},
      {"auto move", [](GameGround* t) { t->setAutoMove(true, 10); },
       [](GameGround* t) { return t->getIsAutoMove(); }, true},
      {"speed-up", [](GameGround* t) { t->setAddSpeed(true, 2, 10); },
       [](GameGround* t) { return t->getIsAddSpeed(); }, false},
  };
  for (const Power& p : powers) {
    p.start(track);
    // 249 ticks of 0.04 s make 9.96 s, so the single tick after them lands exactly on the 10 s
    // limit.
    run.tick(249);
    EXPECT_TRUE(p.on(track)) << p.name << " after 9.96 s";
    run.tick();
    EXPECT_FALSE(p.on(track)) << p.name << " after 10 s";

    p.start(track);
    run.tick(100);
    // Without a restart here the timer would have counted 100 + 249 ticks, or 13.96 s, and the
    // power would be off at the next check.
    p.start(track);  // retaken while on: ten seconds from now
    run.tick(249);
    EXPECT_TRUE(p.on(track)) << p.name << " retaken";
    track->setPause(true);
    // One tick of the power is left, so ten ticks that counted during the pause would end it.
    run.tick(10);
    track->setPause(false);
    EXPECT_TRUE(p.on(track)) << p.name << ": a pause holds its timer";
    run.tick();
    EXPECT_FALSE(p.on(track)) << p.name << " retaken, after 10 s";

    p.start(track);
    track->setReplay();
    EXPECT_EQ(p.on(track), !p.endsOnReplay) << p.name << " across a replay";
    // Clears the power that the replay leaves on, so that it does not outlast its own pass.
    track->setAddSpeed(false, 0, 0);
  }
}

TEST_F(Powers, TheSkillsEndHidesTheRunnersSkillAndEndSkillStopsTheShooting) {
  track->callSkillLogic();
  // The runner's flag is raised by hand, because the test starts the skill on the track directly;
  // the 250th tick has to clear both.
  run.scene()->getRunner()->setUseSkill(true);
  run.tick(250);
  EXPECT_FALSE(track->isSkillIng());
  EXPECT_FALSE(run.scene()->getRunner()->isUseSkill()) << "the tick ended the skill through the scene";
  track->callSkillLogic();
  run.scene()->endSkill();
  EXPECT_FALSE(track->isSkillIng());
}

TEST_F(Powers, ASpeedUpChangesNeitherTheScrollNorTheScore) {
  track->setAddSpeed(true, 2, 10);
  int score = GameData::getInstance()->getScore();
  run.tick(25);
  EXPECT_EQ(GameData::getInstance()->getScore() - score, 25);
  // holdTrack() had stopped the track's actions, so the scroll must be started again before its
  // speed can be measured.
  run.scene()->setGameStart();  // the scroll again, now with the speed-up on
  float x = track->position().x;
  run.seconds(1);
  EXPECT_NEAR(track->position().x, x - 384, 7);
}

TEST_F(Powers, TheSkillShootsEachHazardAheadOnceAndNeverAnArrow) {
  // Puts the hazards at screen x -20, 364, 637 and 854. The hanging block, at 1228, is still
  // beyond the 1160 at which items join the track, so three shots are expected and not four.
  run.viewFrom(1500);  // block, fire and dart ahead; the fixed arrow on the screen
  track->callSkillLogic();
  run.tick();
  std::vector<engine::testing::Told> shots = bullets();
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].value, ITEM_ZHANGAI);
  EXPECT_EQ(shots[1].value, ITEM_ZHANGAI_HUO);
  EXPECT_EQ(shots[2].value, ITEM_ZHANGAI_FEIBIAO);
  EXPECT_EQ(run.sounds(SOUND_SKILL), 3);
  EXPECT_FALSE(first(ITEM_ZHANGAI_JIAN)->getHasBeAtt());
  // Shows that the arrow was there to be shot and was passed over, not merely absent.
  EXPECT_TRUE(track->getOnScreenHazards().contains(first(ITEM_ZHANGAI_JIAN)));
  for (ITEM_TYPE type : {ITEM_ZHANGAI, ITEM_ZHANGAI_HUO, ITEM_ZHANGAI_FEIBIAO}) {
    EXPECT_TRUE(first(type)->getHasBeAtt()) << type;
  }
  int shotsOnTrack = 0;
  for (engine::Node* child : track->children()) {
    if (dynamic_cast<ParticleEffect*>(child)) {
      ++shotsOnTrack;
      EXPECT_EQ(child->zOrder(), 2);
      // tick() calls the track's update alone and does not advance the stage, so each shot is
      // still at the runner, where it starts.
      EXPECT_EQ(child->position(), track->getRunnerPostionsInLayer());
    }
  }
  EXPECT_EQ(shotsOnTrack, 3);
  run.tick(5);  // still on screen, the shots still flying: no second shot
  EXPECT_EQ(bullets().size(), 3u);
}

TEST_F(Powers, AnItemComingIntoReachIsShotInTheTickItFirstQualifies) {
  ItemObj* hanging = objectsOf(track->getCurrentMap(), ITEM_ZHANGAI).at(1);
  // Pins the position that the view arithmetic below depends on.
  ASSERT_EQ(hanging->position().x, 2728);
  track->callSkillLogic();
  // Leaves the block at screen x 1161, one point out of reach; the second view puts it at exactly
  // 1160, which counts as within reach.
  run.viewFrom(2728 - 1160 - 1);
  run.tick();
  EXPECT_FALSE(hanging->getHasBeAtt());
  run.viewFrom(2728 - 1160);
  run.tick();
  EXPECT_EQ(hanging->parent(), track) << "joined the track in this tick";
  EXPECT_TRUE(hanging->getHasBeAtt()) << "and was shot in it";
}

TEST_F(Powers, TwoBlastRequestsInATickMakeOneBlastThatTakesTheScreensHazards) {
  run.viewFrom(1500);
  run.tick();
  ItemObj* arrow = first(ITEM_ZHANGAI_JIAN);
  ItemObj* coin = objectsOf(track->getCurrentMap(), ITEM_MONEY).at(2);  // on the screen
  ItemObj* hanging = objectsOf(track->getCurrentMap(), ITEM_ZHANGAI).at(1);
  track->setDoWudiLogic();
  track->setDoWudiLogic();
  // The requests only mark a blast as due; the next tick carries it out and clears the mark.
  EXPECT_TRUE(track->isUseIngWudi());
  run.tick();
  ASSERT_EQ(blasts().size(), 1u);
  EXPECT_EQ(blasts()[0].value, 4);  // block, fire, dart and the fixed arrow
  EXPECT_EQ(run.sounds(SOUND_BOMB), 1);
  EXPECT_FALSE(track->isUseIngWudi());
  for (ItemObj* o : {first(ITEM_ZHANGAI), first(ITEM_ZHANGAI_HUO), first(ITEM_ZHANGAI_FEIBIAO), arrow}) {
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->parent(), nullptr) << "taken off in the blast's tick";
    EXPECT_FALSE(track->getLiveItems().contains(o));
  }
  EXPECT_TRUE(coin->isVisible()) << "a coin does not hurt";
  // The block has not joined the track at screen x 1228, yet it is listed: live items include
  // those still waiting to come on.
  EXPECT_TRUE(track->getLiveItems().contains(hanging)) << "off the screen";
}

TEST_F(Powers, ABlastLocksTheInvincibilityForFifthOfASecondEvenWithNothingToHit) {
  // The nearest hazard is at track x 1480. The blast is still reported, with a count of 0, but
  // makes no sound.
  run.viewFrom(0);  // nothing hurting on the screen
  track->setDoWudiLogic();
  run.tick();
  ASSERT_EQ(blasts().size(), 1u);
  EXPECT_EQ(blasts()[0].value, 0);
  EXPECT_EQ(run.sounds(SOUND_BOMB), 0);
  EXPECT_FALSE(track->CanUseWudi());
  // The blast's own tick does not count towards the lock: four more ticks (0.16 s) keep it, and
  // the fifth reaches 0.2 s.
  run.tick(4);
  EXPECT_FALSE(track->CanUseWudi());
  run.tick();
  EXPECT_TRUE(track->CanUseWudi());
}

TEST_F(Powers, ABlastLeavesWhatTheSkillShotInTheSameTickToItsBullet) {
  run.viewFrom(1500);
  track->callSkillLogic();
  track->setDoWudiLogic();
  run.tick();
  EXPECT_EQ(bullets().size(), 3u);
  ASSERT_EQ(blasts().size(), 1u);
  // The skill shoots before the blast gathers its targets, and hazards already shot are left out:
  // four on the screen less three shot leaves one.
  EXPECT_EQ(blasts()[0].value, 1) << "only the arrow, which the skill never shoots";
  EXPECT_TRUE(first(ITEM_ZHANGAI)->isVisible()) << "its bullet blows it up";
  EXPECT_EQ(run.sounds(SOUND_BOMB), 1);
}

TEST_F(Powers, TheRibbonTakesTheColourOfTheRankLevel) {
  ASSERT_NE(track->getStreak(), nullptr);
  EXPECT_EQ(track->getStreak()->zOrder(), 20);
  const engine::Color3 colours[] = {{255, 255, 255}, {255, 0, 0},     {255, 127, 0},
                                    {255, 255, 0},   {0, 255, 0},     {166, 166, 166},
                                    {0, 0, 255},     {255, 0, 255},   {0, 0, 0}};
  GameData* data = GameData::getInstance();
  for (int level = 0; level <= 8; ++level) {
    data->reSetScore();
    // Level 0 is a score of 0, and level n starts exactly at RANK_SCORES[n - 1]; level 3, for
    // example, uses entry 2. The reset before it keeps scores from adding up across passes.
    data->addScore(level == 0 ? 0 : RANK_SCORES[static_cast<size_t>(level - 1)]);
    ASSERT_EQ(data->getCurRankLevel(), level);
    // Called by hand, since the score was changed without a track tick.
    track->updateStreakColor();
    EXPECT_EQ(track->getStreak()->color(), colours[level]) << "level " << level;
  }
  // The loop ends on level 8 with a black ribbon, so the white seen next comes from the replay.
  track->setReplay();
  EXPECT_EQ(track->getStreak()->color(), engine::Color3::white());
}

TEST_F(Powers, TheRibbonTrailsTheRunnerInTheAirAndStandsStillInAPause) {
  run.scene()->setGameStart();
  run.seconds(0.25);  // half-way through the 0.5 s drop-in
  engine::Streak* ribbon = track->getStreak();
  ASSERT_NE(ribbon, nullptr);
  ASSERT_FALSE(track->isRunnerRunning());  // the runner drops in from above
  EXPECT_EQ(ribbon->position(), track->getRunnerPostionsInLayer());
  track->setPause(true);
  engine::Vec2 held = ribbon->position();
  // Longer than the 0.25 s left of the drop-in, so a ribbon still following the fall would have
  // moved.
  run.seconds(0.5);
  EXPECT_EQ(ribbon->position(), held);
}

TEST(PowersWithoutPictures, NoRibbonPictureMeansNoRibbonAndTheRunGoesOn) {
  TrackGame run;
  // The picture has to go before start() loads the assets, so this test cannot use the fixture,
  // whose SetUp() starts the run. Only the temporary copy of the tree is changed.
  run.tree().remove("piaodai.png");
  ASSERT_NE(run.start(), nullptr);
  EXPECT_EQ(run.ground()->getStreak(), nullptr);
  run.seconds(3);
  // A replay normally resets the ribbon's colour, so this takes that path with no ribbon there.
  run.ground()->setReplay();
  run.scene()->setGameStart();
  run.seconds(1);
  EXPECT_GT(GameData::getInstance()->getScore(), 0);
}

}  // namespace
