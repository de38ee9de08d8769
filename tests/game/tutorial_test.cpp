// The tutorial's prompts and its end, on the real game in its tutorial run.
// The prompts are called as the contact handler calls them when the runner
// meets a trigger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/render/sheet_frame.h"
#include "engine/store/store.h"
#include "panels/layer_button.h"
#include "panels/layer_game_info.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "support/game_told.h"
#include "support/running_game.h"

namespace {

using engine::Vec2;
using engine::testing::GameHarness;
using engine::testing::startRunningGame;
using engine::ui::Widget;

Vec2 centreOf(Widget* w) {
  engine::Size s = w->contentSize();
  return w->toWorld({s.width / 2, s.height / 2});
}

enum Button { kJump, kDown, kSkill, kPause };

Widget* buttonOf(GameScene* scene, Button b) {
  LayerButton* buttons = scene->getButtons();
  switch (b) {
    case kJump: return buttons->getJumButton();
    case kDown: return buttons->getDownButton();
    case kSkill: return buttons->getSkillButton();
    case kPause: return buttons->getPauseButton();
  }
  return nullptr;
}

// The buttons a tap would reach.
std::vector<Button> liveButtons(GameScene* scene) {
  std::vector<Button> live;
  for (Button b : {kJump, kDown, kSkill, kPause}) {
    Widget* w = buttonOf(scene, b);
    if (w->isVisibleInTree() && !w->isInert()) live.push_back(b);
  }
  return live;
}

struct PromptCase {
  const char* name;
  void (LayerTeach::*show)(bool);
  const char* frame;
  Button button;
  Vec2 offset;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class Prompt : public ::testing::TestWithParam<PromptCase> {};

// A prompt freezes the run behind a dimmer that leaves the buttons in sight,
// shows only its own button, and stands its picture beside it.
TEST_P(Prompt, FreezesTheRunAndShowsOnlyItsButtonWithItsPictureBesideIt) {
  const PromptCase& c = GetParam();
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->isTeachMode());
  engine::testing::GameTold told;
  LayerTeach* teach = scene->getTeachLayer();
  ASSERT_EQ(teach->shownPrompt(), nullptr);

  (teach->*c.show)(true);
  EXPECT_EQ(told.namesOf("prompt"), std::vector<std::string>{c.name});
  ASSERT_NE(teach->shownPrompt(), nullptr);
  EXPECT_STREQ(teach->shownPrompt(), c.name);
  EXPECT_TRUE(scene->isPaused());
  EXPECT_EQ(scene->getDarkOverlay()->zOrder(), 7);
  EXPECT_EQ(liveButtons(scene), std::vector<Button>{c.button});
  for (Button b : {kJump, kDown, kSkill}) {
    EXPECT_EQ(buttonOf(scene, b)->isVisible(), b == c.button) << b;
  }
  EXPECT_TRUE(buttonOf(scene, kPause)->isVisible());  // shown, but held back

  ASSERT_EQ(teach->children().size(), 1u);
  auto* picture = dynamic_cast<engine::Sprite*>(teach->children().front());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->frame(), engine::frameFromStage(c.frame));
  EXPECT_EQ(picture->position(), buttonOf(scene, c.button)->position() + c.offset);

  // Frozen until the button is pressed, however long that takes.
  const int score = GameData::getInstance()->getScore();
  game.seconds(3);
  EXPECT_EQ(GameData::getInstance()->getScore(), score);
  EXPECT_STREQ(teach->shownPrompt(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, Prompt,
    ::testing::Values(
        PromptCase{"down", &LayerTeach::showDown, "xiafan.png", kDown, {0, 80}},
        PromptCase{"up", &LayerTeach::showUP, "shangfan.png", kJump, {0, 80}},
        PromptCase{"jump", &LayerTeach::showJumpUP, "tiaoyue.png", kJump, {0, 80}},
        PromptCase{"doubleJump", &LayerTeach::showDoubleJumpUP, "ertiaoyue.png", kJump, {0, 80}},
        PromptCase{"skill", &LayerTeach::showSkill, "skill.png", kSkill, {80, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

// A move prompt ends with its button's press: the run resumes with the move,
// the prompt goes and every button is held back until the next prompt.
TEST(Prompt, ItsMoveButtonEndsItWithTheMove) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  LayerTeach* teach = scene->getTeachLayer();
  teach->showDown(true);
  game.tap(centreOf(scene->getButtonDown()));
  EXPECT_EQ(teach->shownPrompt(), nullptr);
  EXPECT_FALSE(scene->isPaused());
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_ROTATE_DOWN);
  EXPECT_TRUE(liveButtons(scene).empty());
  game.seconds(0.5);
  ASSERT_EQ(scene->getRunner()->getState(), RUNNER_DOWN_RUN);

  teach->showUP(true);
  game.tap(centreOf(scene->getButtonJump()));
  EXPECT_EQ(teach->shownPrompt(), nullptr);
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_ROTATE_DOWN);  // flipping back up
}

// A second prompt before the first is answered takes its place.
TEST(Prompt, ANewPromptReplacesTheOneShown) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  LayerTeach* teach = scene->getTeachLayer();
  teach->showDown(true);
  teach->showJumpUP(true);
  EXPECT_EQ(teach->children().size(), 1u);
  EXPECT_STREQ(teach->shownPrompt(), "jump");
  EXPECT_EQ(liveButtons(scene), std::vector<Button>{kJump});
  EXPECT_FALSE(scene->getButtonDown()->isVisible());
  teach->showJumpUP(true);  // the same kind again holds the run again
  EXPECT_EQ(teach->children().size(), 1u);
  EXPECT_TRUE(scene->isPaused());
}

// The player's pause and a prompt share one hold. Whichever came first,
// resuming from the pause panel must leave the prompt holding the run, and
// its button must still end it.
struct OverlapCase {
  const char* name;
  bool promptFirst;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class PauseAndPrompt : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PauseAndPrompt, ResumingLeavesThePromptHoldingTheRunUntilItsButton) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  LayerTeach* teach = scene->getTeachLayer();
  if (GetParam().promptFirst) {
    teach->showDown(true);
    scene->setShowPauseLayer(true);  // the back key
  } else {
    scene->setShowPauseLayer(true);
    teach->showDown(true);  // met in the frame the player paused
  }
  game.frames(1);
  ASSERT_TRUE(scene->getPauseLayer()->isVisible());
  game.tap(centreOf(engine::ui::findByTag(scene, 144)));
  ASSERT_FALSE(scene->getPauseLayer()->isVisible());

  const int score = GameData::getInstance()->getScore();
  game.seconds(2);
  EXPECT_TRUE(scene->isPaused());
  EXPECT_EQ(GameData::getInstance()->getScore(), score);
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_RUN);
  EXPECT_STREQ(teach->shownPrompt(), "down");
  EXPECT_EQ(liveButtons(scene), std::vector<Button>{kDown});
  EXPECT_EQ(scene->getDarkOverlay()->opacity(), 100);

  game.tap(centreOf(scene->getButtonDown()));
  EXPECT_FALSE(scene->isPaused());
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_ROTATE_DOWN);
  game.seconds(1);
  EXPECT_GT(GameData::getInstance()->getScore(), score);
}

INSTANTIATE_TEST_SUITE_P(Orders, PauseAndPrompt,
                         ::testing::Values(OverlapCase{"PromptThenPause", true},
                                           OverlapCase{"PauseThenPrompt", false}),
                         [](const auto& p) { return p.param.name; });

// What the last flush wrote, read back as a relaunch would.
struct Written {
  bool firstGame = true;
  int tili = -1, money = -1;
};

Written readBack() {
  engine::KeyValueStore disk;
  disk.open(engine::KeyValueStore::instance().folder());
  return {disk.getBool("isFirstGame", true), disk.getInt("tiliCount", -1),
          disk.getInt("gamemoney", -1)};
}

// The end of the tutorial: saved at once with what the tutorial gave, every
// button released for good (after a move prompt had held them all back), the
// skill count back on the HUD, and the run waiting on the start panel at 0.
TEST(TeachOver, SavesReleasesTheButtonsAndWaitsOnTheStartPanelAtZero) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  GameData* data = GameData::getInstance();
  data->addTiliCount(2);
  data->addMoney(17);
  data->addSkillCount(1);
  game.seconds(1);
  ASSERT_GT(data->getScore(), 0);
  LayerTeach* teach = scene->getTeachLayer();
  teach->showJumpUP(true);
  game.tap(centreOf(scene->getButtonJump()));
  ASSERT_TRUE(liveButtons(scene).empty());
  game.seconds(1);

  engine::testing::GameTold told;
  teach->showTeachOver(true);
  EXPECT_EQ(told.count("teachOver"), 1);
  const Written written = readBack();
  EXPECT_FALSE(written.firstGame);
  EXPECT_EQ(written.tili, data->getTiliCount());
  EXPECT_EQ(written.money, data->getMoney());
  EXPECT_FALSE(data->getIsFirstGame());
  EXPECT_FALSE(scene->isTeachMode());
  EXPECT_TRUE(scene->isTeachButtonsDone());
  EXPECT_EQ(teach->shownPrompt(), nullptr);

  EXPECT_EQ(data->getScore(), 0);
  EXPECT_TRUE(scene->getRankLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused());
  for (Button b : {kJump, kDown, kSkill, kPause}) {
    EXPECT_TRUE(buttonOf(scene, b)->isVisible()) << b;
    EXPECT_TRUE(buttonOf(scene, b)->isEnabled()) << b;
  }
  auto* skillLabel = engine::ui::findByTag(scene->getGameInfo(), 43);
  ASSERT_NE(skillLabel, nullptr);
  EXPECT_TRUE(skillLabel->isVisible());

  // Started from the start panel, the buttons no longer belong to the tutorial.
  scene->setGameStart();
  game.seconds(0.6);
  game.tap(centreOf(scene->getButtonJump()));
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_JUMP_UP);
  EXPECT_FALSE(liveButtons(scene).empty());
}

// The end met in the frame the player paused: the new run waits on the start
// panel alone, and only its start (not the pause panel's resume) begins it.
TEST(TeachOver, MetWhilePausedLeavesOnlyTheStartPanel) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  scene->setShowPauseLayer(true);
  scene->getTeachLayer()->showTeachOver(true);
  game.seconds(1);
  EXPECT_FALSE(scene->getPauseLayer()->isVisible());
  game.tap(centreOf(engine::ui::findByTag(scene, 144)));  // where resume was
  game.seconds(1);
  EXPECT_TRUE(scene->getRankLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused());
  EXPECT_EQ(GameData::getInstance()->getScore(), 0);
}

// The next game scene of that process, reached through the menu, is a normal run.
TEST(TeachOver, TheNextGameSceneIsANormalRun) {
  GameHarness game;
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  scene->getTeachLayer()->showTeachOver(true);
  scene->setGameStart();
  game.seconds(0.6);
  game.tap(centreOf(scene->getButtons()->getPauseButton()));
  ASSERT_TRUE(scene->getPauseLayer()->isVisible());
  int switches = 0;
  game.stage().setSceneObserver([&switches](engine::Scene*) { ++switches; });
  game.tap(centreOf(engine::ui::findByTag(scene, 1002998)));
  game.seconds(1.5);
  ASSERT_TRUE(game.tapWidget(246));
  game.seconds(3);
  game.stage().setSceneObserver(nullptr);
  ASSERT_EQ(switches, 2);  // the menu, then a new game scene
  GameScene* next = GameScene::getInstance();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isTeachMode());
  EXPECT_TRUE(next->isTeachButtonsDone());
  EXPECT_TRUE(next->getRankLayer()->isVisible());
  EXPECT_TRUE(next->getButtonSkill()->isVisible());
}

}  // namespace
