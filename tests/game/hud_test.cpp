// The HUD: six numbers read from the profile when, and only when, their
// refresh runs; the skill count kept out of the tutorial.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

#include "engine/store/store.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_game_info.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"

namespace {

using engine::testing::GameHarness;
using engine::ui::Label;

// The game scene, reached the way a player does: start on the menu, wait out
// the loading and the fade.
GameScene* startRun(GameHarness& game) {
  game.frames(1);
  game.tapWidget(246);
  game.seconds(3);
  return GameScene::getInstance();
}

std::string shown(GameScene* scene, int labelTag) {
  Label* label = engine::ui::findByTag<Label>(scene->getGameInfo(), labelTag);
  return label ? label->string() : "<no label " + std::to_string(labelTag) + ">";
}

// Each counter: its label, how the profile holds it, and the scene's refresh
// that the contact handler, the run flow and the track call when it changes.
struct Counter {
  const char* name;
  int labelTag;
  std::function<int(GameData*)> get;
  std::function<void(GameData*, int)> add;
  std::function<void(GameScene*)> refresh;
};

const Counter kCounters[] = {
    {"revives", 8, &GameData::getFuhuoCount, &GameData::addFuhuoCount, &GameScene::refshFuhuoCount},
    {"coins", 24, &GameData::getMoney, &GameData::addMoney, &GameScene::refshMoney},
    {"stamina", 26, &GameData::getTiliCount, &GameData::addTiliCount, &GameScene::refshTiliCount},
    {"invincibility", 28, &GameData::getWudiCount, &GameData::addWudiCount,
     &GameScene::refshWudiCount},
    {"score", 30, &GameData::getScore, &GameData::addScore, &GameScene::refshScore},
    {"skills", 43, &GameData::getSkillCount, &GameData::addSkillCount, &GameScene::refshSkillCount},
};

TEST(Hud, StartsWithTheProfilesCounts) {
  GameHarness game({.firstGame = false});
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  store.setInt("fuhuocount", 2);
  store.setInt("gamemoney", 1234);
  store.setInt("tiliCount", 5);
  store.setInt("wudiCount", 0);
  store.setInt("skillCount", 7);
  GameData::getInstance()->readData();
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  const std::map<int, std::string> expected = {{8, "2"},  {24, "1234"}, {26, "5"},
                                               {28, "0"}, {30, "0"},    {43, "7"}};
  for (const auto& [tag, text] : expected) EXPECT_EQ(shown(scene, tag), text) << "label " << tag;
}

// A change shows only once its own refresh runs, and a refresh rewrites its
// own label only; every value is written with "%d".
TEST(Hud, EachRefreshRewritesItsOwnLabelFromTheProfile) {
  GameHarness game({.firstGame = false});  // waits on the start panel: nothing ticks
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  GameData* data = GameData::getInstance();
  for (const Counter& c : kCounters) {
    SCOPED_TRACE(c.name);
    for (int value : {0, 42, -3, INT_MAX, -INT_MAX}) {
      std::map<int, std::string> before;
      for (const Counter& other : kCounters) before[other.labelTag] = shown(scene, other.labelTag);
      c.add(data, -c.get(data));
      c.add(data, value);
      ASSERT_EQ(c.get(data), value);
      if (std::to_string(value) != before[c.labelTag]) {
        EXPECT_EQ(shown(scene, c.labelTag), before[c.labelTag]) << "changed before its refresh";
      }
      c.refresh(scene);
      EXPECT_EQ(shown(scene, c.labelTag), std::to_string(value));
      for (const Counter& other : kCounters) {
        if (&other == &c) continue;
        EXPECT_EQ(shown(scene, other.labelTag), before[other.labelTag]) << other.name;
      }
    }
  }
}

TEST(Hud, TheTrackTickShowsEveryPointOfScore) {
  GameHarness game;  // the tutorial run starts at once
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  for (int i = 0; i < 3; ++i) {
    game.seconds(0.5);
    const int score = GameData::getInstance()->getScore();
    EXPECT_GT(score, 0);
    EXPECT_EQ(shown(scene, 30), std::to_string(score));
  }
}

TEST(Hud, StartingARunShowsTheStaminaLeft) {
  GameHarness game({.firstGame = false});
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  GameData::getInstance()->addTiliCount(4);
  EXPECT_EQ(shown(scene, 26), "0");
  scene->setGameStart();
  EXPECT_EQ(shown(scene, 26), "4");
}

// The tutorial run teaches the skill before the player owns any: its count
// stays out of sight until the tutorial is over and the next refresh runs.
TEST(HudSkill, HiddenThroughTheTutorialAndShownByTheFirstRefreshAfterIt) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->isTeachMode());
  Label* skill = engine::ui::findByTag<Label>(scene->getGameInfo(), 43);
  ASSERT_NE(skill, nullptr);
  EXPECT_FALSE(skill->isVisible());

  GameData::getInstance()->addSkillCount(2);
  scene->refshSkillCount();  // a skill fired in the tutorial
  EXPECT_FALSE(skill->isVisible());
  EXPECT_EQ(skill->string(), "2");

  scene->setTeachMode(false);
  EXPECT_FALSE(skill->isVisible()) << "only a refresh looks at the mode again";
  scene->refshMoney();
  EXPECT_FALSE(skill->isVisible()) << "and only the skill's own refresh";
  scene->refshSkillCount();
  EXPECT_TRUE(skill->isVisible());
}

TEST(HudSkill, VisibleFromTheStartOfANormalRun) {
  GameHarness game({.firstGame = false});
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  Label* skill = engine::ui::findByTag<Label>(scene->getGameInfo(), 43);
  ASSERT_NE(skill, nullptr);
  EXPECT_TRUE(skill->isVisible());
  EXPECT_TRUE(skill->isVisibleInTree());
}

// Every number the game shows, in the HUD and on the two panels, with the
// widest value its 32-bit counter can hold: each stays inside the pill it is
// drawn on, and a number that has room is drawn at the font's own size.
class WidestNumbers : public ::testing::TestWithParam<int> {};

TEST_P(WidestNumbers, StayInsideTheirPills) {
  const int value = GetParam();
  GameHarness game({.firstGame = false,
                    .ints = {{"fuhuocount", value},
                             {"gamemoney", value},
                             {"tiliCount", value},
                             {"wudiCount", value},
                             {"skillCount", value},
                             {"historyScore", value}}});
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  GameData::getInstance()->addScore(value);
  scene->refshScore();
  scene->getFuhuoLayer()->refshFuhuoTips();
  scene->getRankLayer()->refshTiliCount();
  const std::string text = std::to_string(value);

  // The pill a number is drawn on, and the room the pill's rounded end takes.
  constexpr float kPillEnd = 8;
  const std::pair<int, int> inPills[] = {
      {7, 8},     {23, 24},   {25, 26},   {27, 28}, {29, 30},  // the HUD
      {149, 152}, {149, 150}, {149, 151},                      // the revive panel
      {237, 238}, {219, 220},                                  // the start panel
  };
  for (auto [pillTag, labelTag] : inPills) {
    SCOPED_TRACE(labelTag);
    engine::ui::Widget* pill = game.widget(pillTag);
    ASSERT_NE(pill, nullptr);
    Label* label = engine::ui::findByTag<Label>(pill, labelTag);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(),
              labelTag == 30 ? std::to_string(GameData::getInstance()->getScore()) : text);
    const engine::Size size = label->contentSize();
    const float right = pill->toLocal(label->toWorld({size.width, 0})).x;
    EXPECT_LE(right, pill->contentSize().width - kPillEnd);
    EXPECT_GE(pill->toLocal(label->toWorld({0, 0})).x, 0);
  }
  // The skill count rides on its button's shoulder, in the room its field gives it.
  Label* skill = engine::ui::findByTag<Label>(scene->getGameInfo(), 43);
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->string(), text);
  EXPECT_GT(skill->field().width, 0);
  EXPECT_LE(skill->contentSize().width, skill->field().width);

  GameData::getInstance()->reSetScore();
  scene->refshScore();
  Label* score = engine::ui::findByTag<Label>(scene->getGameInfo(), 30);
  Label* zero = Label::create("fonts/number.fnt", "0");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(score->contentSize(), zero->contentSize()) << "a short number has its full size";
}

// A profile holds no negative count (a stored one is read as 0), so the widest
// numbers are the largest ones.
INSTANTIATE_TEST_SUITE_P(Extremes, WidestNumbers, ::testing::Values(INT_MAX, 1'000'000),
                         [](const auto& p) { return p.param == INT_MAX ? "Largest" : "Million"; });

}  // namespace
