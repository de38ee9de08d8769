// The ribbon behind the runner as it is drawn, frame by frame, after a start,
// a replay and a revive: it begins at the runner, never at the track's origin,
// where the last run ended or where the runner fell.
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
using engine::testing::hitHazard;

constexpr int kStartButton = 246;
constexpr int kReplayButton = 168;
constexpr int kRunStartButton = 241;
constexpr int kReviveButton = 170;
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
  bool ran = false;  // the drop-in ended on the track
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
    seen.ran = seen.ran || scene->getRunner()->getState() == RUNNER_RUN;
    last = onTrack();
  }
  return seen;
}

// The menu's start, the loading, the fade: the game scene on its start panel.
GameScene* openGameScene(GameHarness& game) {
  game.frames(1);
  if (!game.tapWidget(kStartButton)) return nullptr;
  game.seconds(3);
  return GameScene::getInstance();
}

// A run under way, 3 s along the track, ended by a hazard: the revive panel.
GameScene* deadFarAlong(GameHarness& game) {
  GameScene* scene = engine::testing::startRunningGame(game);
  if (!scene) return nullptr;
  game.seconds(3);
  hitHazard(scene);
  game.seconds(0.5);  // the death fall
  return scene;
}

// Each brings the game to the moment the runner drops in: the scene, or null.
GameScene* startFromThePanel(GameHarness& game) {
  GameScene* scene = openGameScene(game);
  return scene && game.tapWidget(kRunStartButton) ? scene : nullptr;
}

GameScene* replayAfterADeath(GameHarness& game) {
  GameScene* scene = deadFarAlong(game);
  if (!scene || !game.tapWidget(kReplayButton)) return nullptr;
  game.seconds(0.5);
  return game.tapWidget(kRunStartButton) ? scene : nullptr;
}

GameScene* reviveAfterADeath(GameHarness& game) {
  GameScene* scene = deadFarAlong(game);
  return scene && game.tapWidget(kReviveButton) ? scene : nullptr;
}

struct RibbonCase {
  const char* name;
  GameScene* (*until)(GameHarness&);
};

void PrintTo(const RibbonCase& c, std::ostream* out) { *out << c.name; }

class Ribbon : public ::testing::TestWithParam<RibbonCase> {};

// The ribbon's stale head would draw a band across the screen for a second:
// from the track's origin at a start, from where the last run ended after a
// replay, from where the runner fell after a revive.
TEST_P(Ribbon, DrawsNoSegmentLongerThanTheRunnersOwnStep) {
  GameHarness game({.firstGame = false, .ints = {{"tiliCount", 3}, {"fuhuocount", 1}}});
  GameScene* scene = GetParam().until(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->getGround()->getStreak(), nullptr);
  const Watched seen = watchFrames(game, scene, 2.5);
  ASSERT_TRUE(seen.ran);
  ASSERT_GT(seen.longestSegment, 0) << "a ribbon is drawn";
  EXPECT_LE(seen.longestSegment, seen.longestStep + kLead);
}

INSTANTIATE_TEST_SUITE_P(Drops, Ribbon,
                         ::testing::Values(RibbonCase{"Start", startFromThePanel},
                                           RibbonCase{"Replay", replayAfterADeath},
                                           RibbonCase{"Revive", reviveAfterADeath}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
