#include "engine/gfx/streak.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

constexpr float kStep = 1.0f / 60;

class StreakTest : public GfxTest {
 protected:
  Streak* make(float fade = 0.5f, float minSegment = 1) {
    Streak* streak = Streak::create(fade, minSegment, 10, {255, 128, 0}, "ribbon.png");
    EXPECT_NE(streak, nullptr);
    return streak;
  }
};

TEST_F(StreakTest, KeepsAPointWhenTheHeadMovedFarEnoughAndForgetsOldOnes) {
  Streak* streak = make(0.09f, 2);
  streak->update(kStep);
  EXPECT_TRUE(streak->points().empty()) << "not moved yet: where it was made is no place of it";
  streak->setPosition(0, 0.5f);
  streak->update(kStep);
  ASSERT_EQ(streak->points().size(), 1u) << "the first place it is moved to is always kept";

  streak->setPosition(1, 0);  // less than the minimum segment
  streak->update(kStep);
  EXPECT_EQ(streak->points().size(), 1u);
  streak->setPosition(2, 0);
  streak->update(kStep);
  ASSERT_EQ(streak->points().size(), 2u);
  EXPECT_EQ(streak->points().back().position, Vec2(2, 0));
  EXPECT_FLOAT_EQ(streak->points().front().age, 2 * kStep);

  // Standing still, a point older than 0.09 s dies: on its sixth step.
  for (int i = 0; i < 3; ++i) streak->update(kStep);
  EXPECT_EQ(streak->points().size(), 2u);
  streak->update(kStep);
  ASSERT_EQ(streak->points().size(), 1u) << "the first point is 6 steps old";
  EXPECT_EQ(streak->points().front().position, Vec2(2, 0));

  streak->reset();
  EXPECT_TRUE(streak->points().empty());
}

// A reset ribbon is moved on by its owner after its own update has run: the
// head it held at the reset must not join the new ribbon, or the first drawn
// frame shows a band from there to the new head.
TEST_F(StreakTest, AResetForgetsTheHeadAndStartsAgainWhereTheNodeIsNextMoved) {
  Streak* streak = make(1.0f);
  for (float x : {500.0f, 510.0f, 520.0f}) {
    streak->setPosition(x, 0);
    streak->update(kStep);
  }
  ASSERT_EQ(streak->points().size(), 3u);
  streak->reset();
  streak->update(kStep);
  EXPECT_TRUE(streak->points().empty()) << "the old head stays out";
  for (float x : {0.0f, 6.0f, 12.0f}) {
    streak->setPosition(x, 100);
    streak->update(kStep);
  }
  ASSERT_EQ(streak->points().size(), 3u);
  EXPECT_EQ(streak->points().front().position, Vec2(0, 100));
  RecordingRenderer renderer;
  streak->visit(renderer, Transform::identity(), 255);
  ASSERT_EQ(renderer.calls.size(), 1u);
  for (const Vertex& v : renderer.calls[0].vertices) {
    EXPECT_LE(v.position.x, 12) << "nothing drawn toward the old head";
  }
}

TEST_F(StreakTest, UpdatesItselfEveryFrameInTheRunningScene) {
  Stage stage;
  Scene* scene = Scene::create();
  stage.runFirst(scene);
  Streak* streak = make();
  scene->addChild(streak);
  for (int i = 0; i < 5; ++i) {
    streak->setPosition(static_cast<float>(10 * i + 10), 0);
    stage.step();
  }
  EXPECT_EQ(streak->points().size(), 5u);
  EXPECT_EQ(streak->points().back().position, Vec2(50, 0));
}

TEST_F(StreakTest, DrawsAStripInTheParentsSpaceFadingTowardTheTail) {
  Node* parent = Node::create();
  parent->setPosition(100, 0);
  Streak* streak = make(1.0f);
  parent->addChild(streak);
  for (float x : {0.0f, 10.0f, 20.0f}) {
    streak->setPosition(x, 5);
    streak->update(0.25f);
  }
  // Ages now 0.5, 0.25 and 0: the tail is half gone.
  RecordingRenderer renderer;
  parent->visit(renderer, Transform::identity(), 255);
  ASSERT_EQ(renderer.calls.size(), 1u);
  const DrawCall& call = renderer.calls[0];
  EXPECT_EQ(call.texture, streak->texture());
  ASSERT_EQ(call.vertices.size(), 12u) << "two segments, two triangles each";

  // First triangle: tail left, tail right, next left. Stroke 10 across a ribbon
  // running along +x; the parent's offset applies once, the streak's own none.
  const Vertex& tailLeft = call.vertices[0];
  const Vertex& tailRight = call.vertices[1];
  EXPECT_EQ(tailLeft.position, Vec2(100, 10));
  EXPECT_EQ(tailRight.position, Vec2(100, 0));
  EXPECT_EQ(tailLeft.uv, Vec2(0, 1));
  EXPECT_EQ(tailRight.uv, Vec2(1, 1));
  // Half of 255 is 127.5, which rounds up to 128. The colour itself stays unscaled.
  EXPECT_EQ(tailLeft.color, (Color4{255, 128, 0, 128}));
  const Vertex& headLeft = call.vertices[11];
  EXPECT_EQ(headLeft.position, Vec2(120, 10));
  EXPECT_EQ(headLeft.uv, Vec2(0, 0));
  EXPECT_EQ(headLeft.color.a, 255);

  // The streak's opacity scales the whole ribbon.
  streak->setOpacity(51);
  // Without this, calls[0] would still be the draw made at full opacity.
  renderer.calls.clear();
  parent->visit(renderer, Transform::identity(), 255);
  EXPECT_EQ(renderer.calls[0].vertices[11].color.a, 51);
  // The tail combines both factors: 51 times 0.5 is 25.5, rounded to 26.
  EXPECT_EQ(renderer.calls[0].vertices[0].color.a, 26);
}

// A ribbon ages its points only when their ages are asked for; it must keep
// and drop the same points, and give the same ages to the bit, as a ribbon
// that ages every point every step, whatever the steps' lengths.
struct StepLengths {
  const char* name;
  float (*length)(int step);
  bool drawn;
};

float steadyStep(int) { return kStep; }
float alternatingSteps(int step) { return step % 2 ? kStep : 2 * kStep; }
float runsOfSteps(int step) {
  constexpr float kRuns[] = {kStep, 1.0f / 144, 0.02f, kStep};
  return kRuns[(step / 37) % 4];
}
float scatteredSteps(int step) {
  uint32_t bits = static_cast<uint32_t>(step) * 2654435761u;
  return 0.001f + static_cast<float>(bits % 49000) / 1e6f;
}
float frozenClock(int) { return 0; }
float stalledSteps(int step) {
  int phase = (step / 50) % 3;
  return phase == 0 ? 0.0f : phase == 1 ? 1e-9f : kStep;
}

class StreakAgeing : public StreakTest, public ::testing::WithParamInterface<StepLengths> {};

TEST_P(StreakAgeing, KeepsTheSamePointsAndAgesAsARibbonAgedEveryStep) {
  constexpr float kFade = 0.5f;
  Streak* streak = make(kFade, 1);
  std::vector<Streak::Point> everyStep;
  RecordingRenderer renderer;
  Vec2 head{0, 0};
  // A clock that stands still keeps every point: the ribbon keeps the newest 1,024.
  constexpr size_t kMostPoints = 1024;
  constexpr int kSteps = 1200;
  for (int step = 0; step < kSteps; ++step) {
    if (step % 7 != 3) head = head + Vec2(3, step % 5 == 0 ? 2.0f : 0.0f);
    streak->setPosition(head);
    float dt = GetParam().length(step);
    streak->update(dt);

    for (Streak::Point& point : everyStep) point.age += dt;
    while (!everyStep.empty() && !(everyStep.front().age < kFade)) everyStep.erase(everyStep.begin());
    if (everyStep.empty() || everyStep.back().position.distance(head) >= 1) {
      if (everyStep.size() == kMostPoints) everyStep.erase(everyStep.begin());
      everyStep.push_back({head, 0});
    }

    ASSERT_EQ(streak->pointCount(), everyStep.size()) << "step " << step;
    if (GetParam().drawn && step % 5 == 0) streak->visit(renderer, Transform::identity(), 255);
    if (step % 61 == 0 || step == kSteps - 1) {
      std::vector<Streak::Point> points = streak->points();
      ASSERT_EQ(points.size(), everyStep.size());
      for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].position, everyStep[i].position) << "step " << step << " point " << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(points[i].age), std::bit_cast<uint32_t>(everyStep[i].age))
            << "step " << step << " point " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StreakAgeing,
    ::testing::Values(StepLengths{"Steady", steadyStep, false},
                      StepLengths{"Alternating", alternatingSteps, false},
                      StepLengths{"Runs", runsOfSteps, false},
                      StepLengths{"RunsDrawn", runsOfSteps, true},
                      StepLengths{"Scattered", scatteredSteps, false},
                      StepLengths{"ScatteredDrawn", scatteredSteps, true},
                      StepLengths{"StandingAndCreeping", stalledSteps, false},
                      StepLengths{"FrozenClock", frozenClock, true}),
    [](const ::testing::TestParamInfo<StepLengths>& c) { return c.param.name; });

TEST_F(StreakTest, APointAloneDrawsNothing) {
  Streak* streak = make();
  streak->update(kStep);
  RecordingRenderer renderer;
  streak->visit(renderer, Transform::identity(), 255);
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(StreakTest, BadParametersGiveNull) {
  LogCapture log;
  EXPECT_EQ(Streak::create(0, 1, 10, {}, "ribbon.png"), nullptr);
  EXPECT_EQ(Streak::create(1, -1, 10, {}, "ribbon.png"), nullptr);
  EXPECT_EQ(Streak::create(1, 1, 0, {}, "ribbon.png"), nullptr);
  // Bad numbers are refused silently. This must be checked before the next create(), whose missing
  // picture does log a line.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(Streak::create(1, 1, 10, {}, "absent.png"), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("absent.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::gfxtest
