// Arrow waves: announced every 40 s of run time, launched 3 s of run time
// later, never in the tutorial, held by every pause.
#include <gtest/gtest.h>

#include <set>

#include "profile/wall_clock.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// A tick is 0.04 s of run time: 1000 x 0.04 = 40 s, and 75 x 0.04 = 3 s.
constexpr int kTicksToWave = 1000;    // 40 s
constexpr int kTicksToLaunch = 75;    // 3 s

// The value of a wave event is the number of its arrows.
std::vector<engine::testing::Told> waves(const TrackGame& run) { return run.eventsOf("wave"); }
std::vector<engine::testing::Told> launches(const TrackGame& run) {
  return run.eventsOf("launch");
}

class Arrows : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests may use the track without
    // checking it again.
    track = run.startHeldFresh();
    ASSERT_NE(track, nullptr);
  }
  // The clock source one of the tests sets reads a local variable of that test, so it must not
  // outlast it.
  void TearDown() override { wall_clock::setSource(nullptr); }

  TrackGame run;
  GameGround* track = nullptr;
};

TEST_F(Arrows, AWaveIsAnnouncedAfter40SecondsAndLaunched3SecondsLaterWithOneSound) {
  // One tick short and then one more, here and at the launch, so that a wave a single tick early
  // or late fails.
  run.tick(kTicksToWave - 1);
  EXPECT_TRUE(waves(run).empty());
  run.tick();
  ASSERT_EQ(waves(run).size(), 1u);
  const int count = waves(run)[0].value;
  EXPECT_TRUE(track->isArrowPending());
  EXPECT_EQ(static_cast<int>(track->getArrows().size()), count);
  EXPECT_EQ(static_cast<int>(run.scene()->getCountdownLayer()->children().size()), count);
  for (ItemObj* arrow : track->getArrows()) EXPECT_EQ(arrow->parent(), nullptr) << "not yet";
  EXPECT_EQ(run.sounds(SOUND_JIAN), 0) << "the announcement is silent";

  run.tick(kTicksToLaunch - 1);
  EXPECT_TRUE(launches(run).empty());
  // An unusual track position, set just before the launching tick, shows that the launch allows
  // for it. Arrows are placed relative to the track, so subtracting nodeX puts them at getPX() +
  // 960 whatever the scroll: here the local x is getPX() + 2194.
  const float nodeX = -1234;
  track->setPositionX(nodeX);
  run.tick();
  ASSERT_EQ(launches(run).size(), 1u);
  EXPECT_EQ(run.sounds(SOUND_JIAN), 1);
  EXPECT_FALSE(track->isArrowPending());
  for (ItemObj* arrow : track->getArrows()) {
    EXPECT_EQ(arrow->parent(), track);
    EXPECT_EQ(arrow->zOrder(), 15);
    EXPECT_TRUE(track->getLiveItems().contains(arrow));
    EXPECT_EQ(arrow->getItemType(), ITEM_ZHANGAI_JIAN);
    EXPECT_EQ(arrow->position().x, arrow->getPX() + 960 - nodeX);
    EXPECT_EQ(arrow->actionCount(), 1u) << "its flight";
  }
  // The next wave comes 40 s after the launch.
  run.tick(kTicksToWave - 1);
  EXPECT_EQ(waves(run).size(), 1u);
  run.tick();
  EXPECT_EQ(waves(run).size(), 2u);
}

TEST_F(Arrows, TheArrowsFlyAcrossTheScreenIn2Point3SecondsAndThenLeave) {
  run.tick(kTicksToWave + kTicksToLaunch);
  ASSERT_EQ(launches(run).size(), 1u);
  ItemObj* arrow = track->getArrows().at(0);
  const float nodeX = track->position().x;
  run.seconds(2.3);
  // From getPX() + 960 at the launch to getPX() - 1000 here is 1960 points in 2.3 s, about 852
  // points a second.
  EXPECT_NEAR(arrow->position().x, arrow->getPX() - nodeX - 1000, 0.01);
  EXPECT_EQ(arrow->position().y, arrow->getPY());
  // getPX() lies between 350 and 750, so a flight ends between -650 and -250 and each arrow is
  // beyond the limit.
  run.tick();  // more than 200 points past the left edge
  EXPECT_EQ(arrow->parent(), nullptr);
  EXPECT_FALSE(track->getLiveItems().contains(arrow));
}

TEST_F(Arrows, PausesHoldTheClockAndAReplayStartsItAgain) {
  run.tick(500);
  track->setPause(true);
  run.tick(kTicksToWave);
  // The float 0.04f is not exactly 0.04, so the expected time is built from the same float instead
  // of being written as 20.
  EXPECT_EQ(track->getArrowTimer(), 500 * static_cast<double>(0.04f));
  track->setPause(false);
  track->setPauseBySkill(true);
  run.tick(kTicksToWave);
  track->setPauseBySkill(false);
  EXPECT_EQ(track->getArrowTimer(), 500 * static_cast<double>(0.04f)) << "the skill's pause too";
  // 510 more ticks make 1010: ten past the announcement and well inside the 75 before the launch,
  // so the replay meets a pending wave.
  run.tick(kTicksToWave - 500 + 10);
  ASSERT_TRUE(track->isArrowPending());
  track->setReplay();
  EXPECT_FALSE(track->isArrowPending());
  EXPECT_TRUE(run.scene()->getCountdownLayer()->children().empty());
  run.tick(kTicksToLaunch);
  EXPECT_TRUE(launches(run).empty()) << "the dropped wave never comes";
  // 75 + 924 = 999 ticks since the replay, so the next tick is the 1000th of the new run.
  run.tick(kTicksToWave - kTicksToLaunch - 1);
  EXPECT_EQ(waves(run).size(), 1u);
  run.tick();
  EXPECT_EQ(waves(run).size(), 2u) << "40 s of the new run's own time";
}

// The arrows are made once: a wave flies the arrows of the wave before, also
// after a replay took them off while the revive panel held the track.
TEST_F(Arrows, TheNextWaveFliesTheSameArrowsAgainEvenAfterAReplayFromAHeldTrack) {
  run.tick(kTicksToWave + kTicksToLaunch);
  ASSERT_EQ(launches(run).size(), 1u);
  ItemObj* first = track->getArrows().at(0);
  engine::RetainScope keep(first);  // its address is not handed to a new arrow
  run.seconds(0.5);
  ASSERT_EQ(first->parent(), track) << "in flight";
  track->setPause(true);
  track->setReplay();
  track->setPause(false);
  ASSERT_EQ(first->parent(), nullptr);

  run.tick(kTicksToWave);
  ASSERT_EQ(waves(run).size(), 2u);
  ASSERT_EQ(track->getArrows().at(0), first);
  EXPECT_EQ(first->parent(), nullptr) << "not yet";
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->getDead());
  run.tick(kTicksToLaunch);
  ASSERT_EQ(launches(run).size(), 2u);
  // A single action shows that nothing of the interrupted flight is left running beside the new
  // one.
  for (ItemObj* arrow : track->getArrows()) {
    ASSERT_EQ(arrow->parent(), track);
    EXPECT_EQ(arrow->actionCount(), 1u) << "its flight, once";
  }
  const float nodeX = track->position().x;
  run.seconds(2.3);
  for (ItemObj* arrow : track->getArrows()) {
    EXPECT_NEAR(arrow->position().x, arrow->getPX() - nodeX - 1000, 0.01) << "it flies as before";
    EXPECT_EQ(arrow->position().y, arrow->getPY());
  }
}

TEST_F(Arrows, TheSkillsPauseHoldsArrowsInFlightAndLetsTheRestGoOn) {
  run.viewFrom(2137 - 1160);  // the dart (track x 2137) just on the track
  run.tick(kTicksToWave + kTicksToLaunch);
  ItemObj* arrow = track->getArrows().at(0);
  ItemObj* dart = objectsOf(track->getCurrentMap(), ITEM_ZHANGAI_FEIBIAO).at(0);
  ASSERT_EQ(dart->parent(), track);
  run.seconds(0.5);
  ASSERT_EQ(arrow->parent(), track);
  run.scene()->setGamePauseBySkill(true);
  // Taken after the pause is set, so that any difference later on arose during the pause.
  const float x = arrow->position().x;
  const float turn = dart->rotation();
  const float trackX = track->position().x;
  run.seconds(1);
  EXPECT_EQ(arrow->position().x, x);
  EXPECT_NE(dart->rotation(), turn) << "the track's other children go on";
  EXPECT_EQ(track->position().x, trackX);
  run.scene()->setGamePauseBySkill(false);
  run.seconds(0.5);
  EXPECT_LT(arrow->position().x, x);
}

TEST_F(Arrows, AWaveHasOneToThreeArrowsAtOnePlaceDrawnFromTheMillisecond) {
  int64_t now = 0;
  wall_clock::setSource([&now] { return now; });
  std::set<int> counts;
  // The starting values lie outside the ranges expected below, so the first arrow replaces all
  // four.
  int lowestX = 1000, highestX = 0, lowestY = 1000, highestY = 0;
  // The loop variable is the clock itself. Steps of 7 ms give 429 waves, and as 7 and 1000 share
  // no factor, no two fall on the same millisecond of a second.
  for (now = 0; now < 3000; now += 7) {
    track->creatJian();
    const auto& wave = track->getArrows();
    ASSERT_GE(wave.size(), 1u);
    ASSERT_LE(wave.size(), 3u);
    counts.insert(static_cast<int>(wave.size()));
    for (ItemObj* arrow : wave) {
      // Record x and y, moved to the centre of the 100 x 40 picture with half its height.
      int x = static_cast<int>(arrow->getPX() - 50);
      int y = static_cast<int>(arrow->getPY() - 10);
      EXPECT_EQ(arrow->getPX(), wave[0]->getPX()) << "one millisecond, one place";
      EXPECT_EQ(arrow->getPY(), wave[0]->getPY());
      EXPECT_EQ(arrow->getSize(), engine::Size(100, 20));
      lowestX = std::min(lowestX, x), highestX = std::max(highestX, x);
      lowestY = std::min(lowestY, y), highestY = std::max(highestY, y);
    }
    // Clears what the wave put on the countdown layer, since these waves are made directly and
    // never launched.
    run.scene()->getCountdownLayer()->removeAllChildren(true);
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
  EXPECT_GE(lowestX, 300);
  EXPECT_LE(highestX, 700);
  EXPECT_GE(lowestY, 200);
  EXPECT_LE(highestY, 400);
  // The checks above set the limits; these two ask that x also comes within 20 of both ends.
  EXPECT_LT(lowestX, 320);
  EXPECT_GT(highestX, 680);
}

TEST(ArrowsInTheTutorial, NoWaveComesHoweverLongTheTutorialRuns) {
  TrackGame run({.firstGame = true});
  ASSERT_NE(run.start(), nullptr);
  // Longer than the 43 s to a first launch. The timer still at 0 shows that the time is not even
  // counted.
  run.seconds(50);
  EXPECT_TRUE(run.eventsOf("wave").empty());
  EXPECT_EQ(run.ground()->getArrowTimer(), 0);
}

TEST(ArrowsInARun, TheFirstWaveIsAnnouncedAt40SecondsOfRunAndLaunchedAt43) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  const double started = run.game().stage().elapsedSeconds();
  // The waits add up to run time without the paused 5 s: 39.9 s has no wave, 40.1 s has one, 42.9
  // s has no launch and 43.1 s has it.
  run.seconds(39.9);
  EXPECT_TRUE(run.eventsOf("wave").empty());
  run.scene()->setGamePause(true);  // the countdown runs on; the arrows wait
  run.seconds(5);
  run.scene()->setGamePause(false);
  run.seconds(0.2);
  ASSERT_EQ(run.eventsOf("wave").size(), 1u);
  run.seconds(2.8);
  EXPECT_TRUE(run.eventsOf("launch").empty());
  run.seconds(0.2);
  EXPECT_EQ(run.eventsOf("launch").size(), 1u);
  // The 5 s of the pause are taken off, which leaves about 43.1 s, within the 0.25 s allowed.
  EXPECT_NEAR(run.game().stage().elapsedSeconds() - started - 5, 43, 0.25);
}

}  // namespace
