/*
 * Plays the game scene through a harness and checks what it builds, how a run begins, and what it
 * shows and sounds on request. Each test makes its own harness, goes in through startRun, and
 * stops if no scene came of it. From there the tests call the scene's own methods and step the
 * game by frames or seconds, then read back the node tree, the score, the input listeners or the
 * recorded audio calls. Time moves only through those steps, so frame counts are part of what is
 * checked.
 */
#include "scene/game_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/stage/stage.h"
#include "engine/render/texture.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_game_info.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "track/layer_background.h"
#include "profile/game_data.h"
#include "runner/runner.h"
#include "support/game_harness.h"
#include "track/arrow_flight.h"
#include "track/effect_pool.h"
#include "track/game_ground.h"

namespace {

using engine::testing::GameHarness;

// The game scene, reached the way a player does: start on the menu, wait out
// the loading and the fade.
GameScene* startRun(GameHarness& game) {
  // The menu needs a frame before its start widget can be tapped. The instance may be null if the
  // run did not come up, so callers assert on the result before using it.
  game.frames(1);
  game.tapWidget(246);
  game.seconds(3);
  return GameScene::getInstance();
}

// The expected parent matters as much as the number: the countdown's 99 is its order inside the
// game layer, which itself sits at 6 in the scene.
TEST(GameSceneStack, ChildrenSitAtTheirZOrdersWithTheirPanelsTaken) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  struct Row {
    const char* name;
    engine::Node* child;
    engine::Node* parent;
    int z;
    bool visible;
  };
  const Row rows[] = {
      {"background", scene->getBackground(), scene, 5, true},
      {"game layer", scene->getGameLayer(), scene, 6, true},
      {"track", scene->getGround(), scene->getGameLayer(), 6, true},
      {"runner", scene->getRunner(), scene->getGameLayer(), 7, true},
      {"countdown", scene->getCountdownLayer(), scene->getGameLayer(), 99, true},
      {"buttons", scene->getButtons(), scene, 8, true},
      {"hud", scene->getGameInfo(), scene, 9, true},
      {"overlay", scene->getDarkOverlay(), scene, 10, true},
      {"revive panel", scene->getFuhuoLayer(), scene, 11, false},
      {"tutorial", scene->getTeachLayer(), scene, 12, true},
      {"start panel", scene->getRankLayer(), scene, 13, false},
      {"pause panel", scene->getPauseLayer(), scene, 14, false},
      {"top layer", scene->getTopLayer(), scene, 16, true},
  };
  for (const Row& row : rows) {
    ASSERT_NE(row.child, nullptr) << row.name;
    EXPECT_EQ(row.child->parent(), row.parent) << row.name;
    EXPECT_EQ(row.child->zOrder(), row.z) << row.name;
    EXPECT_EQ(row.child->isVisible(), row.visible) << row.name;
  }
  // The overlay counts as visible in the table above, yet darkens nothing at the start because its
  // opacity is 0.
  EXPECT_EQ(scene->getDarkOverlay()->opacity(), 0);
  EXPECT_EQ(scene->getGameLayer()->position(), engine::Vec2(0, 0));
  EXPECT_EQ(scene->getRunner()->tag(), ITEM_HERO);
  EXPECT_EQ(scene->getRunner()->position().x, 230);
  // The game scene is a child of the physics scene, not the running scene itself, which is why the
  // physics world is asked of runningScene() further down.
  EXPECT_NE(dynamic_cast<engine::PhysicsScene*>(scene->parent()), nullptr);
  // Together with the null UI root below, this shows that the sub-layouts outlive the root they
  // were loaded with: each is still found under the scene and has a parent.
  for (int tag : {4, 6, 148, 140, 217}) {
    engine::ui::Widget* part = engine::ui::findByTag(scene, tag);
    ASSERT_NE(part, nullptr) << "sub-layout " << tag;
    EXPECT_NE(part->parent(), nullptr);
  }
  EXPECT_EQ(scene->getUIRoot(), nullptr);  // released once the panels were built
}

// One case per process: the profile is read once per process.
struct StartCase {
  bool firstGame;
  bool teach, paused, startPanelShown;
  // Points gained in one second after startRun returns: 25 while the run moves, 0 while it is
  // paused behind the start panel.
  int scoreAfterOneSecond;
};

class RunStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(RunStart, TheTutorialRunStartsAtOnceAndANormalRunWaitsOnTheStartPanel) {
  const StartCase& c = GetParam();
  GameHarness game({.firstGame = c.firstGame});
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->isTeachMode(), c.teach);
  EXPECT_EQ(scene->isPaused(), c.paused);
  EXPECT_EQ(scene->getRankLayer()->isVisible(), c.startPanelShown);
  // Reading the score here leaves out whatever was gained during the three seconds startRun waits,
  // so only the next second is measured.
  int before = GameData::getInstance()->getScore();
  game.seconds(1);
  EXPECT_EQ(GameData::getInstance()->getScore() - before, c.scoreAfterOneSecond);
}

// The case name comes from firstGame alone and test names must be unique, so a third case needs
// another way of naming.
INSTANTIATE_TEST_SUITE_P(Profiles, RunStart,
                         ::testing::Values(StartCase{true, true, false, false, 25},
                                           StartCase{false, false, true, true, 0}),
                         [](const auto& p) { return p.param.firstGame ? "Tutorial" : "Normal"; });

TEST(GameSceneStack, TouchKeyAndContactListenersComeWithTheSceneAndGoWithIt) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(engine::Stage::current()->input().listenerCount(scene), 3u);
  // The scene stays in the tree while onExit is called by hand. The onEnter at the end restores
  // the entered state, so that the real exit later finds its matching enter.
  engine::RetainScope keep(scene);
  scene->onExit();
  EXPECT_EQ(engine::Stage::current()->input().listenerCount(scene), 0u);
  scene->onEnter();
}

// Items scroll with the track: seen from it, they do not move, and the
// physics spends nothing on them.
TEST(GameSceneStack, ThePhysicsWorldSeesTheBodiesFromTheTrack) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  engine::PhysicsWorld* world = game.stage().runningScene()->physicsWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->frame(), scene->getGround());
}

// What play shows at once in each layer fits the room the layer was built
// with: showing it moves none of their child lists (a move is an allocation in play).
TEST(GameSceneStack, ItsLayersHoldWhatPlayShowsAtOnceWithoutGrowing) {
  GameHarness game;  // a first game: the tutorial's layer holds its prompts
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->isTeachMode());
  struct Row {
    const char* name;
    engine::Node* layer;
    std::function<void()> showOne;
    size_t times;
  };
  const Row rows[] = {
      {"top layer", scene->getTopLayer(),
       [&] { scene->addEffection(scene->getTopLayer(), {480, 270}, EFFECT_GETMONEY); },
       EffectPool::kEffectsAtOnce},
      {"countdown", scene->getCountdownLayer(), [&] { scene->showTime({480, 270}); },
       static_cast<size_t>(arrow_flight::kMostPerWave)},
      {"tutorial", scene->getTeachLayer(), [&] { scene->getTeachLayer()->showDown(true); }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.layer->children().empty());
    // Child lists are contiguous, so outgrowing the reserved room would move them to a new
    // address. The same address after the last showOne means that nothing was reallocated;
    // starting empty makes the count equal to row.times.
    const engine::Node* const* room = row.layer->children().data();
    for (size_t i = 0; i < row.times; ++i) row.showOne();
    EXPECT_EQ(row.layer->children().size(), row.times);
    EXPECT_EQ(row.layer->children().data(), room);
  }
}

TEST(GameSceneStack, AReplacedGameSceneLeavesNoInstanceBehind) {
  GameHarness game;
  ASSERT_NE(startRun(game), nullptr);
  // The fade lasts 0.5 s, so 0.1 s is within its first half, and 0.6 s in total is past its end.
  game.stage().replace(engine::Scene::create(), 0.5f);
  game.seconds(0.1);
  EXPECT_NE(GameScene::getInstance(), nullptr) << "the first half of the fade still shows it";
  game.seconds(0.5);
  EXPECT_EQ(GameScene::getInstance(), nullptr);
}

// Each picture takes 1 + 58 + 1 = 60 frames, one second at 1/60 s a step, and the frame after the
// 180th must find the layer empty. The opacity bounds allow for one step either way: an even fade
// from 255 loses 4.25 a frame, leaving about 251 after the first frame and 4 after the 59th.
TEST(Countdown, ThreePicturesOfOneSecondEachThenNothing) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  engine::Layer* layer = scene->getCountdownLayer();
  const engine::Vec2 at{600, 300};
  scene->showJianTime(at);
  scene->setGamePause(true);  // nothing pauses the countdown
  const char* expected[] = {"time2.png", "time1.png", "time0.png"};
  for (int second = 0; second < 3; ++second) {
    game.frames(1);
    ASSERT_EQ(layer->children().size(), 1u) << "second " << second;
    auto* sprite = dynamic_cast<engine::Sprite*>(layer->children()[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture()->name(), expected[second]);
    EXPECT_EQ(sprite->position(), at);
    EXPECT_GT(sprite->opacity(), 240);
    game.frames(58);
    EXPECT_LT(sprite->opacity(), 10);
    game.frames(1);
  }
  game.frames(1);
  EXPECT_TRUE(layer->children().empty());
}

// The pictures are made with the scene and shown again for the next wave;
// more countdowns at once than a wave has arrows all show.
TEST(Countdown, ItsPicturesComeAgainForTheNextWaveAndFourAtOnceAllShow) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  engine::Layer* layer = scene->getCountdownLayer();
  scene->showJianTime({600, 300});
  game.frames(1);
  ASSERT_EQ(layer->children().size(), 1u);
  engine::Node* first = layer->children()[0];
  // Holding a reference keeps this address from being reused by a new node, so the pointer
  // comparison below can only match the same picture node.
  engine::RetainScope keep(first);
  game.frames(180);
  ASSERT_TRUE(layer->children().empty());

  const engine::Vec2 spots[] = {{400, 200}, {500, 250}, {600, 300}, {700, 350}};
  for (engine::Vec2 at : spots) scene->showJianTime(at);
  for (const char* picture : {"time2.png", "time1.png", "time0.png"}) {
    game.frames(1);
    ASSERT_EQ(layer->children().size(), 4u) << picture;
    // Only the first child is compared, and only on the first picture: one countdown has run so
    // far, so one node is known to come back. The std::string makes this a comparison of text
    // rather than of pointers.
    if (picture == std::string("time2.png")) {
      EXPECT_EQ(layer->children()[0], first) << "shown again";
    }
    for (size_t i = 0; i < 4; ++i) {
      auto* sprite = dynamic_cast<engine::Sprite*>(layer->children()[i]);
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->texture()->name(), picture);
      // Children are expected in the order of the showJianTime calls, so index i pairs each sprite
      // with its spot.
      EXPECT_EQ(sprite->position(), spots[i]);
      EXPECT_GT(sprite->opacity(), 240) << "seen whole again";
    }
    game.frames(59);
  }
  game.frames(1);
  EXPECT_TRUE(layer->children().empty());
}

// The two calls differ in reach: hiding all buttons spares the pause button, while disabling them
// includes it.
TEST(Services, ButtonsAllAtOnceLeaveThePauseButtonVisible) {
  GameHarness game({.firstGame = false});
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  engine::ui::Widget* pause = scene->getButtons()->getPauseButton();
  ASSERT_NE(pause, nullptr);
  scene->setAllButtonVisable(false);
  EXPECT_FALSE(scene->getButtonJump()->isVisible());
  EXPECT_FALSE(scene->getButtonDown()->isVisible());
  EXPECT_FALSE(scene->getButtonSkill()->isVisible());
  EXPECT_TRUE(pause->isVisible());
  scene->setAllButtonEnable(false);
  EXPECT_FALSE(pause->isEnabled());
  EXPECT_FALSE(scene->getButtonSkill()->isEnabled());
}

TEST(Services, EveryEffectPlaysTheEffectSoundOnce) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  // Drops the sounds made on the way into the run. No frame passes before the check, so the two
  // calls counted come straight from the two addEffection calls.
  game.audio().clearCalls();
  scene->addEffection(scene->getTopLayer(), {480, 270}, EFFECT_GETMONEY);
  scene->addEffection(scene->getTopLayer(), {480, 270}, EFFECT_TIPS);
  ASSERT_EQ(game.audio().calls().size(), 2u);
  EXPECT_EQ(game.audio().calls()[1].path, "music/eff_wenzi.mp3");
}

}  // namespace
