// The ribbon behind the runner as it is drawn, frame by frame, after a start
// and after a replay: it begins at the runner, never at the track's origin or
// where the last run ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gfx/streak.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "panels/layer_rank.h"
#include "support/running_game.h"
#include "track/item.h"
#include "track/item_obj.h"

namespace {

using engine::Vec2;
using engine::testing::GameHarness;

constexpr int kStartButton = 246;
constexpr int kReplayButton = 168;
constexpr int kRunStartButton = 241;
// The ribbon trails from this far ahead of a running runner: one step of
// the head when the runner lands.
constexpr float kLead = 41.3f;  // |(40, 10)|

// The longest segment of the ribbon in one drawn frame (screen points).
class RibbonLengths : public engine::Renderer {
 public:
  explicit RibbonLengths(const engine::Texture* ribbon) : ribbon_(ribbon) {}
  void drawTriangles(const engine::Texture* texture, const engine::Vertex* v,
                     size_t count) override {
    if (texture != ribbon_) return;
    // Each segment is two triangles: left, right, next left, right, next right, next left.
    for (size_t i = 0; i + 6 <= count; i += 6) {
      Vec2 from = (v[i].position + v[i + 1].position) * 0.5f;
      Vec2 to = (v[i + 2].position + v[i + 4].position) * 0.5f;
      longest = std::max(longest, from.distance(to));
    }
  }
  float longest = 0;

 private:
  const engine::Texture* ribbon_;
};

// Steps the game a frame at a time for s seconds, drawing each frame, and
// tells the longest ribbon segment drawn and the runner's longest step on
// the track in one frame.
struct Watched {
  float longestSegment = 0;
  float longestStep = 0;
};

Watched watchFrames(GameHarness& game, GameScene* scene, double s) {
  Watched seen;
  GameGround* ground = scene->getGround();
  auto onTrack = [&] { return scene->getRunner()->position() - ground->position(); };
  Vec2 last = onTrack();
  const int frames = static_cast<int>(std::lround(s * 60));
  for (int i = 0; i < frames; ++i) {
    game.frames(1);
    RibbonLengths drawn(ground->getStreak()->texture());
    game.stage().draw(drawn);
    seen.longestSegment = std::max(seen.longestSegment, drawn.longest);
    seen.longestStep = std::max(seen.longestStep, last.distance(onTrack()));
    last = onTrack();
  }
  return seen;
}

void hitHazard(GameScene* scene) {
  Item* record = Item::create();
  record->setItemType(ITEM_ZHANGAI);
  record->setImgName("dici");
  engine::Contact contact;
  contact.nodeA = scene->getRunner();
  contact.nodeB = ItemObj::creatObj(record);
  scene->onContactBegin(contact);
}

// The menu's start, the loading, the fade: the game scene on its start panel.
GameScene* openGameScene(GameHarness& game) {
  game.frames(1);
  if (!game.tapWidget(kStartButton)) return nullptr;
  game.seconds(3);
  return GameScene::getInstance();
}

TEST(Ribbon, AStartDrawsNoBandFromTheTracksOrigin) {
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 3}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->getGround()->getStreak(), nullptr);
  ASSERT_TRUE(scene->getRankLayer()->isVisible());
  ASSERT_TRUE(game.tapWidget(kRunStartButton));
  const Watched seen = watchFrames(game, scene, 2.5);
  ASSERT_EQ(scene->getRunner()->getState(), RUNNER_RUN);
  ASSERT_GT(seen.longestSegment, 0) << "a ribbon is drawn";
  EXPECT_LE(seen.longestSegment, seen.longestStep + kLead);
}

TEST(Ribbon, AReplayDrawsNoBandFromWhereTheLastRunEnded) {
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 3}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  game.seconds(3);  // far along the track
  hitHazard(scene);
  game.seconds(0.5);  // the death fall
  ASSERT_TRUE(game.tapWidget(kReplayButton));
  game.seconds(0.5);
  ASSERT_TRUE(game.tapWidget(kRunStartButton));
  const Watched seen = watchFrames(game, scene, 2.5);
  ASSERT_EQ(scene->getRunner()->getState(), RUNNER_RUN);
  ASSERT_GT(seen.longestSegment, 0) << "a ribbon is drawn";
  EXPECT_LE(seen.longestSegment, seen.longestStep + kLead);
}

}  // namespace
