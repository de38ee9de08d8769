// The start panel on the real game scene: the start and what it costs, the
// rank image by the best score, the way back to the menu, and the countdown
// to the next stamina.
#include <gtest/gtest.h>

#include <string>

#include "menu/load_scene.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "profile/wall_clock.h"
#include "support/drawn_look.h"
#include "support/game_told.h"
#include "support/running_game.h"

namespace {

using engine::testing::GameHarness;

enum Tag { kStart = 241, kMenu = 242, kTiliLabel = 238, kCountdown = 240 };

// Goes from the opening scene to the game scene by tapping its widget 246, after one frame to let
// that scene come up. The three seconds leave time for the change of scenes. Returns null when the
// tap fails, so callers assert the result before using it.
GameScene* openGameScene(GameHarness& game) {
  game.frames(1);
  if (!game.tapWidget(246)) return nullptr;
  game.seconds(3);
  return GameScene::getInstance();
}

// A missing widget, or one that is not a label, reads as "?", so the comparison fails with a
// readable text instead of the test crashing on a null pointer.
std::string labelText(GameHarness& game, int tag) {
  auto* label = dynamic_cast<engine::ui::Label*>(game.widget(tag));
  return label ? label->string() : "?";
}

TEST(StartPanel, WithNoStaminaTheStartIsRefused) {
  GameHarness game({.firstGame = false});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  engine::testing::GameTold told;
  engine::ui::Widget* start = game.widget(kStart);
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(start->isInert());
  EXPECT_TRUE(engine::testing::looksDimmed(*start)) << "a start that is not taken looks so";
  ASSERT_TRUE(game.tapWidget(kStart));
  // Longer than the 1.2 s a start takes from tap to run, so a start taken by mistake would have
  // shown by now.
  game.seconds(2);
  EXPECT_FALSE(scene->getRankLayer()->isStarting());
  EXPECT_EQ(GameData::getInstance()->getTiliCount(), 0);
  EXPECT_TRUE(scene->getRankLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused());
  EXPECT_EQ(told.count("start"), 0);
}

TEST(StartPanel, TapsDuringTheAnimationCostOneStaminaAndStartOneRun) {
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 3}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  engine::testing::GameTold told;
  ASSERT_NE(game.widget(kStart), nullptr);
  EXPECT_FALSE(engine::testing::looksDimmed(*game.widget(kStart)));
  const double tapped = game.stage().elapsedSeconds();
  ASSERT_TRUE(game.tapWidget(kStart));
  // Three more taps, about 0.1 s apart, all land before the stamina is spent at around 0.7 s.
  for (int i = 0; i < 3; ++i) {
    game.seconds(0.1);
    game.tapWidget(kStart);
  }
  // Stage time since just before the first tap. The waits below close in on two moments from both
  // sides: the label still shows 3 at 0.68 s and shows 2 by 0.72 s, and the scene is still paused
  // at 1.18 s and runs by 1.25 s.
  auto since = [&] { return game.stage().elapsedSeconds() - tapped; };
  while (since() < 0.68) game.frames(1);
  EXPECT_EQ(labelText(game, kTiliLabel), "3");
  while (since() < 0.72) game.frames(1);
  EXPECT_EQ(labelText(game, kTiliLabel), "2") << "spent half-way";
  while (since() < 1.18) game.frames(1);
  EXPECT_TRUE(scene->isPaused());
  while (since() < 1.25) game.frames(1);
  EXPECT_FALSE(scene->isPaused()) << "started 1.2 s after the tap";
  EXPECT_FALSE(scene->getRankLayer()->isVisible());
  // A tap where the button was, now that the panel is hidden, must not cost a second stamina: 3 -
  // 1 stays 2.
  game.tapWidget(kStart);
  game.seconds(2);
  EXPECT_EQ(GameData::getInstance()->getTiliCount(), 2);
  EXPECT_EQ(told.count("start"), 1);
  auto* hud = engine::ui::findByTag<engine::ui::Label>(scene, 26);
  EXPECT_EQ(hud->string(), "2");
}

TEST(StartPanel, APressDraggedOffTheButtonDoesNothing) {
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 3}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  engine::ui::Widget* start = scene->getRankLayer()->getStartButton();
  engine::Size s = start->contentSize();
  // The press goes to the middle of the button, turned into world coordinates. The frame after it
  // lets the button take the press before the release arrives far away at (5, 5).
  game.stage().queueTouch(engine::TouchPhase::Began, 0,
                          start->toWorld({s.width / 2, s.height / 2}));
  game.frames(1);
  game.stage().queueTouch(engine::TouchPhase::Ended, 0, {5, 5});
  game.seconds(2);
  EXPECT_FALSE(scene->getRankLayer()->isStarting());
  EXPECT_EQ(GameData::getInstance()->getTiliCount(), 3);
}

struct RankCase {
  int best;
  int shownTag;  // 0: none
};

class StartPanelRank : public ::testing::TestWithParam<RankCase> {};

TEST_P(StartPanelRank, ShowsTheImageTheBestScoreHasReached) {
  GameHarness game({.firstGame = false, .ints = {{"historyScore", GetParam().best}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 8; ++i) {
    // The eight images have the even tags from 222 to 236. A shownTag of 0 matches none of them,
    // so that case requires all eight to be hidden.
    const int tag = 222 + 2 * i;
    EXPECT_EQ(game.widget(tag)->isVisible(), tag == GetParam().shownTag) << tag;
  }
}

// 99 and 100 lie on either side of the score that brings the first image, and 69999 reaches the
// last of the eight.
INSTANTIATE_TEST_SUITE_P(BestScores, StartPanelRank,
                         ::testing::Values(RankCase{99, 0}, RankCase{100, 222}, RankCase{2999, 224},
                                           RankCase{49999, 234}, RankCase{69999, 236}),
                         [](const auto& p) { return std::to_string(p.param.best); });

// The start panel's way out: its menu button, or the back key while it is up.
struct MenuCase {
  const char* name;
  bool byKey;
};

class StartPanelMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(StartPanelMenu, LeavesForTheMenuThroughTheFadeWithTheRunCleared) {
  GameHarness game({.firstGame = false});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  // Gives the way out something to clear; without it the zero checks below would pass by
  // themselves.
  GameData::getInstance()->addScore(150);
  if (GetParam().byKey) {
    // A queued key needs a frame to be delivered, hence the frame before the checks.
    game.stage().queueKeyReleased(engine::KeyCode::Back);
    game.frames(1);
  } else {
    ASSERT_TRUE(game.tapWidget(kMenu));
  }
  EXPECT_EQ(GameData::getInstance()->getScore(), 0);
  EXPECT_EQ(GameData::getInstance()->getCurRankLevel(), 0);
  EXPECT_TRUE(game.stage().isFading());
  // Long enough for the fade to end, so that the running scene is the one faded to.
  game.seconds(1.1);
  engine::Scene* running = game.stage().runningScene();
  ASSERT_FALSE(running->children().empty());
  EXPECT_NE(dynamic_cast<LoadScene*>(running->children()[0]), nullptr);
  EXPECT_EQ(game.exitCalls, 0) << "the menu's own back key is not heard on the way";
}

INSTANTIATE_TEST_SUITE_P(Ways, StartPanelMenu,
                         ::testing::Values(MenuCase{"Button", false}, MenuCase{"BackKey", true}),
                         [](const auto& p) { return p.param.name; });

TEST(StartPanelMenu, IsIgnoredOnceAStartIsTaken) {
  // One stamina pays for exactly one start. The menu tap and the back key both come while that
  // start is still under way.
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 1}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(game.tapWidget(kStart));
  ASSERT_TRUE(game.tapWidget(kMenu));
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  // Past the 1.2 s of the start, so the run must be going, in the same scene as before.
  game.seconds(1.5);
  EXPECT_FALSE(game.stage().isFading());
  EXPECT_EQ(GameScene::getInstance(), scene);
  EXPECT_FALSE(scene->isPaused()) << "the run it paid for has started";
}

// In a run the back key is the pause button, with the pause button's guards.
TEST(BackKey, InARunOpensThePausePanelAndNothingWhileThePauseButtonIsOff) {
  GameHarness game({.firstGame = false});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // Opening the pause panel saves the store once, so the count of flushes shows whether the back
  // key was acted on.
  int saves = 0;
  engine::KeyValueStore::instance().setFlushListener([&] { ++saves; });
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  game.frames(1);
  EXPECT_TRUE(scene->getPauseLayer()->isVisible());
  EXPECT_EQ(saves, 1);
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  game.frames(1);
  EXPECT_EQ(saves, 1) << "the pause button is off while its panel is up";
  // The panel is closed first, so that the check below depends on the disabled buttons alone.
  scene->setShowPauseLayer(false);
  scene->setAllButtonEnable(false);  // as a tutorial prompt leaves it
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  game.frames(1);
  EXPECT_FALSE(scene->getPauseLayer()->isVisible());
  // The listener holds a reference to the local counter and must be gone before the counter is.
  engine::KeyValueStore::instance().setFlushListener(nullptr);
}

// With no stamina the panel counts down to the next one, on the game's wall clock.
TEST(StartPanelCountdown, ShowsTheWaitAtNoStaminaAndTheStartTakesWhatTheClockBrings) {
  constexpr int64_t kMinute = 60'000;
  // Declared outside the block so that it outlives the harness, because the clock source reads it
  // by reference until it is reset after the block.
  int64_t now = 28'333'333 * kMinute;
  {
    // The stored minute equals the clock's, so the wait starts with its full five minutes.
    GameHarness game({.firstGame = false, .ints = {{"tiliCount", 0}, {"tiliTime", 28'333'333}}});
    wall_clock::setSource([&now] { return now; });  // over the harness's run clock
    GameScene* scene = openGameScene(game);
    ASSERT_NE(scene, nullptr);
    engine::ui::Widget* countdown = game.widget(kCountdown);
    ASSERT_NE(countdown, nullptr);
    // 61.5 s of the 300 are gone, leaving 238.5 s. The label rounds up to 239 s, which is 3:59.
    now += 61'500;
    // Stage time only, for the panel to refresh; the wall clock stands still unless the test moves
    // it.
    game.seconds(0.2);
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(labelText(game, kCountdown), "3:59");
    engine::ui::Widget* start = game.widget(kStart);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(engine::testing::looksDimmed(*start));
    now = (28'333'333 + 5) * kMinute;
    game.seconds(0.2);
    EXPECT_FALSE(engine::testing::looksDimmed(*start)) << "lively again with the stamina back";
    EXPECT_FALSE(start->isInert());
    EXPECT_FALSE(countdown->isVisible());
    EXPECT_EQ(labelText(game, kTiliLabel), "1");
    EXPECT_EQ(engine::ui::findByTag<engine::ui::Label>(scene, 26)->string(), "1") << "the HUD too";
    ASSERT_TRUE(game.tapWidget(kStart));
    // After the spend at 0.7 s but before the start at 1.2 s, so the panel is still up. The wall
    // clock has not moved since, so the new wait shows a full 5:00.
    game.seconds(0.8);
    EXPECT_EQ(GameData::getInstance()->getTiliCount(), 0);
    EXPECT_TRUE(countdown->isVisible()) << "the next wait, shown as the last one is spent";
    EXPECT_EQ(labelText(game, kCountdown), "5:00");
  }
  wall_clock::setSource(nullptr);
}

}  // namespace
