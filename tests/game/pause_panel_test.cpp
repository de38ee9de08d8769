// The pause panel on the real game: resume carries the run on from where it
// stopped, the menu button leaves through a fade that hears nothing, and no
// hidden panel takes a touch meant for the screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/store/store.h"
#include "menu/load_scene.h"
#include "panels/layer_button.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "support/running_game.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::testing::GameHarness;
using engine::testing::pastTheTutorial;
using engine::testing::startRunningGame;

constexpr int kResume = 144;
constexpr int kMenu = 1002998;

Vec2 centreOf(engine::ui::Widget* w) {
  engine::Size s = w->contentSize();
  return w->toWorld({s.width / 2, s.height / 2});
}

Vec2 centreOf(GameScene* scene, int tag) { return centreOf(engine::ui::findByTag(scene, tag)); }

void pressPause(GameHarness& game, GameScene* scene) {
  game.tap(centreOf(scene->getButtons()->getPauseButton()));
}

TEST(PausePanel, ResumeCarriesTheRunOnFromWhereItStopped) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  game.tap(centreOf(scene->getButtonJump()));
  game.seconds(0.1);
  ASSERT_EQ(runner->getState(), RUNNER_JUMP_UP);
  pressPause(game, scene);
  ASSERT_TRUE(scene->getPauseLayer()->isVisible());
  const int score = GameData::getInstance()->getScore();
  const float y = runner->position().y;

  game.seconds(2);
  EXPECT_EQ(GameData::getInstance()->getScore(), score);
  EXPECT_EQ(runner->position().y, y);
  EXPECT_EQ(runner->getState(), RUNNER_JUMP_UP);

  game.tap(centreOf(scene, kResume));
  EXPECT_FALSE(scene->isPaused());
  EXPECT_FALSE(scene->getPauseLayer()->isVisible());
  EXPECT_FALSE(scene->getButtonJump()->isInert());
  game.seconds(1);
  EXPECT_GT(GameData::getInstance()->getScore(), score);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);  // the jump came down
}

// A press dragged off its button and released there is cancelled, not taken.
TEST(PausePanel, APressDraggedOffEitherButtonDoesNothing) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  engine::Scene* running = game.stage().runningScene();
  pressPause(game, scene);
  for (int tag : {kResume, kMenu}) {
    game.stage().queueTouch(TouchPhase::Began, 0, centreOf(scene, tag));
    game.frames(1);
    game.stage().queueTouch(TouchPhase::Moved, 0, {20, 20});
    game.frames(1);
    game.stage().queueTouch(TouchPhase::Ended, 0, {20, 20});
    game.frames(1);
  }
  game.seconds(1.5);
  EXPECT_TRUE(scene->isPaused());
  EXPECT_TRUE(scene->getPauseLayer()->isVisible());
  EXPECT_EQ(game.stage().runningScene(), running);
}

// Leaving for the menu: the run's score and rank level go, nothing more is
// saved (the panel's opening did that), one fade of a second, and nothing a
// player presses through the fade is heard, on either scene.
TEST(PausePanel, TheMenuButtonLeavesThroughADeafFadeAndANewGameStartsANewRun) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  GameData* data = GameData::getInstance();
  data->addScore(1200);
  ASSERT_EQ(data->getCurRankLevel(), 2);
  pressPause(game, scene);
  const int best = data->getHistroyScore();
  ASSERT_GE(best, 1200);

  std::vector<engine::Scene*> switches;
  game.stage().setSceneObserver([&](engine::Scene* s) { switches.push_back(s); });
  int saves = 0;
  engine::KeyValueStore::instance().setFlushListener([&saves] { ++saves; });
  const Vec2 resumeAt = centreOf(scene, kResume), menuAt = centreOf(scene, kMenu);
  game.tap(menuAt);
  EXPECT_EQ(data->getScore(), 0);
  EXPECT_EQ(data->getCurRankLevel(), 0);
  ASSERT_TRUE(game.stage().isFading());

  // Through the fade: the old scene's buttons, then the menu's start button.
  Vec2 startAt{};
  int frames = 0;
  while (game.stage().isFading()) {
    if (switches.empty()) {
      EXPECT_TRUE(scene->isPaused());
      EXPECT_TRUE(scene->getPauseLayer()->isVisible());
    } else if (startAt == Vec2{}) {
      startAt = centreOf(game.widget(246));
    }
    for (Vec2 at : {resumeAt, menuAt, startAt}) {
      game.stage().queueTouch(TouchPhase::Began, 0, at);
      game.stage().queueTouch(TouchPhase::Ended, 0, at);
    }
    game.frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);
  ASSERT_EQ(switches.size(), 1u);
  EXPECT_NE(dynamic_cast<LoadScene*>(switches[0]->children().front()), nullptr);
  game.seconds(3);  // a start heard in the fade would be loading the game by now
  EXPECT_EQ(switches.size(), 1u);
  EXPECT_EQ(saves, 0);

  ASSERT_TRUE(game.tapWidget(246));
  game.seconds(3);
  ASSERT_EQ(switches.size(), 2u);
  GameScene* next = GameScene::getInstance();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isTeachMode());
  EXPECT_TRUE(next->getRankLayer()->isVisible());
  EXPECT_EQ(data->getScore(), 0);
  EXPECT_EQ(data->getHistroyScore(), best);
  game.stage().setSceneObserver(nullptr);
  engine::KeyValueStore::instance().setFlushListener(nullptr);
}

// A hidden panel's buttons are where a player taps the screen halves: each
// tap there must reach the runner, not the panel.
struct HiddenCase {
  const char* name;
  int tag;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class HiddenPanel : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenPanel, ATapOnAHiddenPanelsButtonReachesTheScreen) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  engine::ui::Widget* button = engine::ui::findByTag(scene, GetParam().tag);
  ASSERT_NE(button, nullptr);
  ASSERT_FALSE(button->isVisibleInTree());
  engine::Scene* running = game.stage().runningScene();
  const Vec2 at = centreOf(button);
  game.tap(at);
  EXPECT_EQ(scene->getRunner()->getState(), at.x < 480 ? RUNNER_ROTATE_DOWN : RUNNER_JUMP_UP);
  EXPECT_FALSE(scene->isPaused());
  game.seconds(1.5);
  EXPECT_EQ(game.stage().runningScene(), running);
  EXPECT_FALSE(game.stage().isFading());
}

INSTANTIATE_TEST_SUITE_P(Buttons, HiddenPanel,
                         ::testing::Values(HiddenCase{"Resume", kResume},
                                           HiddenCase{"Menu", kMenu},
                                           HiddenCase{"Revive", 170},
                                           HiddenCase{"Replay", 168},
                                           HiddenCase{"Start", 241},
                                           HiddenCase{"StartPanelMenu", 242}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
