// The map manager keeps its item objects from one game scene to the next:
// a game left through the pause panel must hand them on running, so that the
// next game's darts turn, its fire burns and its coins fly to a bought magnet.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/particles.h"
#include "engine/stage/stage.h"
#include "engine/render/renderer.h"
#include "panels/layer_button.h"
#include "panels/layer_pause.h"
#include "track_support.h"

namespace {

using namespace track_testing;

constexpr int kMenuButton = 1002998;
constexpr int kStartButton = 246;

void tapCentre(engine::testing::GameHarness& game, engine::ui::Widget* w) {
  engine::Size s = w->contentSize();
  game.tap(w->toWorld({s.width / 2, s.height / 2}));
}

// Every corner a node's subtree draws in one frame, in its own space.
class Corners : public engine::Renderer {
 public:
  void drawTriangles(const engine::Texture*, const engine::Vertex* v, size_t count) override {
    for (size_t i = 0; i < count; ++i) seen.push_back(v[i].position);
  }
  std::vector<engine::Vec2> seen;
};

std::vector<engine::Vec2> drawnCorners(engine::Node* node) {
  Corners corners;
  node->visit(corners, engine::Transform::identity(), 255);
  return corners.seen;
}

// The items of the track of a type, in the order they are listed.
std::vector<ItemObj*> onTrack(GameGround* ground, ITEM_TYPE type) {
  std::vector<ItemObj*> out;
  for (ItemObj* o : ground->getLiveItems()) {
    if (o->parent() == ground && o->getItemType() == type) out.push_back(o);
  }
  return out;
}

// From a run under way: the pause button, the panel's menu button, the menu's
// start, and the new run started as its start panel would. The new game
// scene, or null.
GameScene* pauseLeaveAndStartAgain(TrackGame& run) {
  tapCentre(run.game(), run.scene()->getButtons()->getPauseButton());
  if (!run.scene()->getPauseLayer()->isVisible()) return nullptr;
  if (!run.game().tapWidget(kMenuButton)) return nullptr;
  run.seconds(2);
  // On the menu: the game scene is gone, the map manager's objects stay.
  if (run.scene() || !run.game().tapWidget(kStartButton)) return nullptr;
  run.seconds(3);
  GameScene* next = run.scene();
  if (!next) return nullptr;
  // As in the first game: what the runner meets has no effect.
  engine::Stage::current()->input().removeListenersFor(next);
  next->setGameStart();
  return next;
}

TEST(NextGame, ItemsThatWereOnThePausedTrackRunInTheNextGame) {
  TrackGame run;
  ASSERT_NE(run.start(), nullptr);
  run.seconds(3);  // the map's fire and dart have come on
  // The clock is held, so both games shuffle alike and lay the same first map.
  const int firstMap = run.ground()->getCurrentMap();
  const std::vector<ItemObj*> fires = onTrack(run.ground(), ITEM_ZHANGAI_HUO);
  const std::vector<ItemObj*> darts = onTrack(run.ground(), ITEM_ZHANGAI_FEIBIAO);
  const std::vector<ItemObj*> coins = onTrack(run.ground(), ITEM_MONEY);
  ASSERT_FALSE(fires.empty()) << "map " << firstMap << " brings no fire on in time";
  ASSERT_FALSE(darts.empty()) << "map " << firstMap << " brings no dart on in time";
  ASSERT_FALSE(coins.empty()) << "map " << firstMap << " brings no coin on in time";

  GameScene* next = pauseLeaveAndStartAgain(run);
  ASSERT_NE(next, nullptr);
  GameGround* ground = next->getGround();
  ASSERT_EQ(ground->getCurrentMap(), firstMap);
  run.seconds(3);

  ItemObj* dart = darts.front();
  ASSERT_EQ(dart->parent(), ground);
  const float turned = dart->rotation();
  run.seconds(0.5);
  EXPECT_NE(dart->rotation(), turned) << "the dart's turn stands still";

  ItemObj* fire = fires.front();
  ASSERT_EQ(fire->parent(), ground);
  ASSERT_NE(fire->getFire(), nullptr);
  const std::vector<engine::Vec2> flames = drawnCorners(fire->getFire());
  ASSERT_FALSE(flames.empty());
  run.game().frames(1);
  EXPECT_TRUE(drawnCorners(fire->getFire()) != flames) << "the fire stands still";

  // A magnet bought: the coins near the runner fly to it.
  ground->setAutoMove(true, 10);
  run.seconds(0.08);
  std::vector<ItemObj*> flying;
  for (ItemObj* coin : onTrack(ground, ITEM_MONEY)) {
    if (coin->getIsAutoMoving() && coin->isVisible()) flying.push_back(coin);
  }
  ASSERT_FALSE(flying.empty()) << "no coin within reach of the magnet";
  const engine::Vec2 from = flying.front()->position();
  run.game().frames(1);
  EXPECT_NE(flying.front()->position(), from) << "a coin marked to fly stands still";
}

}  // namespace
