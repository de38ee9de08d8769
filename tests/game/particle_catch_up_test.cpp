// The game's particle systems, as the game sets them up, drawn and asked only
// now and then: what they show and tell then is what a system stepped and
// drawn every step shows and tells, and one that removes itself goes in the
// same step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/assets.h"
#include "engine/gfx/particles.h"
#include "engine/render/renderer.h"
#include "support/stage_harness.h"

namespace {

using engine::ParticleMotion;
using engine::ParticleSystem;
using engine::StepTime;

struct Recorder : engine::Renderer {
  std::vector<engine::Vertex> vertices;
  void drawTriangles(const engine::Texture*, const engine::Vertex* v, size_t count) override {
    vertices.insert(vertices.end(), v, v + count);
  }
};

std::vector<engine::Vertex> drawn(ParticleSystem& system) {
  Recorder recorder;
  system.visit(recorder, system.parent()->worldTransform(), 255);
  return recorder.vertices;
}

struct GameSetup {
  const char* name;
  const char* file;
  ParticleMotion motion;
  bool removeWhenDone;
  bool goesAway;  // removes itself within the steps
  std::function<void(ParticleSystem&)> tune;
  // Said to both systems before the step of this number; none when negative.
  int changeAtStep;
  std::function<void(ParticleSystem&)> change;
};

void nothing(ParticleSystem&) {}

// Runs of (steps, length): the virtual clock's 1/60 s, a slower frame rate, a
// paused stretch, and one that is no multiple of another.
const std::vector<std::pair<int, StepTime>> kSteps = {
    {45, 1.0f / 60}, {20, 1.0f / 30}, {3, 0}, {30, 1.0f / 60}, {12, 1.0f / 45}, {90, 1.0f / 60}};

TEST(ParticleCatchUp, ASystemLeftAloneShowsAndTellsWhatOneSteppedAndDrawnEveryStepDoes) {
  const GameSetup setups[] = {
      {"the runner's skill aura", "particle/skill.plist", ParticleMotion::Grouped, false, false,
       nothing, -1, nothing},
      {"the skill aura put out", "particle/skill.plist", ParticleMotion::Grouped, false, false,
       nothing, 70, [](ParticleSystem& s) { s.stopEmitting(); }},
      {"a burning obstacle's flames", "particle/fire.plist", ParticleMotion::Grouped, false, false,
       nothing, -1, nothing},
      {"flames that live shorter from a step on", "particle/fire.plist", ParticleMotion::Grouped,
       false, false, nothing, 50, [](ParticleSystem& s) { s.setLife(0.3f); }},
      {"a fire burst", "particle/fire.plist", ParticleMotion::Grouped, true, false, nothing, -1,
       nothing},
      {"a fire burst put out", "particle/fire.plist", ParticleMotion::Grouped, true, true, nothing,
       60, [](ParticleSystem& s) { s.stopEmitting(); }},
      {"a bullet's trail", "particle/bullet.plist", ParticleMotion::Free, false, false, nothing, -1,
       nothing},
      {"a bullet's trail carried along", "particle/bullet.plist", ParticleMotion::Grouped, false,
       false, nothing, 100, [](ParticleSystem& s) { s.restart(); }},
      {"a bullet's hit", "particle/bullet.plist", ParticleMotion::Free, true, true,
       [](ParticleSystem& s) { s.setCapacity(5); }, -1, nothing},
      {"a blasted hazard", "particle/dead.plist", ParticleMotion::Free, true, true, nothing, -1,
       nothing},
      {"a coin's sparkle", "particle/tips.plist", ParticleMotion::Free, true, true,
       [](ParticleSystem& s) {
         s.setCapacity(3);
         s.setLife(0.2f);
         s.setDuration(0.2f);
       },
       -1, nothing},
  };
  for (const GameSetup& setup : setups) {
    SCOPED_TRACE(setup.name);
    engine::testing::StageHarness h;
    engine::assets::setRoot(FLIPSIDE_ASSETS);
    engine::Node* carrier = engine::Node::create();
    h.scene()->addChild(carrier);
    ParticleSystem* everyStep = ParticleSystem::create(setup.file);
    ParticleSystem* leftAlone = ParticleSystem::create(setup.file);
    ASSERT_TRUE(everyStep && leftAlone);
    engine::RetainScope keepA(everyStep), keepB(leftAlone);  // read after they removed themselves
    for (ParticleSystem* s : {everyStep, leftAlone}) {
      s->setSeed(11);
      s->setMotion(setup.motion);
      s->setRemoveWhenDone(setup.removeWhenDone);
      setup.tune(*s);
      carrier->addChild(s);
    }
    int step = 0;
    int shown = 0;
    for (auto [count, length] : kSteps) {
      for (int i = 0; i < count && everyStep->parent(); ++i, ++step) {
        // The carrier runs and bobs, as the runner and the track do.
        carrier->setPosition(200 + 3.0f * step, 270 + 40 * std::sin(0.1f * step));
        if (step == setup.changeAtStep) {
          setup.change(*everyStep);
          setup.change(*leftAlone);
        }
        everyStep->update(length);
        leftAlone->update(length);
        ASSERT_EQ(leftAlone->parent(), everyStep->parent()) << "removed in another step, " << step;
        if (!everyStep->parent()) break;
        std::vector<engine::Vertex> expected = drawn(*everyStep);
        // Asked and drawn early, while bursts are still under way, then every 40 steps.
        if (step != 9 && step != 17 && step % 40 != 39) continue;
        ASSERT_EQ(leftAlone->particleCount(), everyStep->particleCount()) << "step " << step;
        ASSERT_EQ(leftAlone->isEmitting(), everyStep->isEmitting()) << "step " << step;
        std::vector<engine::Vertex> got = drawn(*leftAlone);
        ASSERT_EQ(got.size(), expected.size()) << "step " << step;
        for (size_t v = 0; v < got.size(); ++v) {
          ASSERT_EQ(got[v].position, expected[v].position) << "step " << step << ", vertex " << v;
          ASSERT_EQ(got[v].uv, expected[v].uv) << "step " << step << ", vertex " << v;
          ASSERT_EQ(got[v].color, expected[v].color) << "step " << step << ", vertex " << v;
        }
        shown += got.empty() ? 0 : 1;
      }
    }
    EXPECT_EQ(everyStep->parent() == nullptr, setup.goesAway);
    EXPECT_EQ(leftAlone->particleCount(), everyStep->particleCount());
    EXPECT_EQ(leftAlone->isEmitting(), everyStep->isEmitting());
    EXPECT_GT(shown, 0) << "nothing was ever drawn to compare";
  }
}

// The runner's aura is hidden between skills: in a window, where the stage is
// drawn after every step, the steps it puts off are taken ten seconds at a time,
// so that showing it again costs one frame little; a headless run that draws
// nothing leaves them all owed.
TEST(ParticleCatchUp, AHiddenSystemOwesAtMostTenSecondsOfStepsWhileTheStageIsDrawn) {
  struct Case {
    const char* name;
    std::function<bool(int)> drawnAfterStep;
    uint64_t mostOwed;
    uint64_t owedAtTheEnd;
  };
  constexpr int kHiddenSteps = 1500;
  const Case cases[] = {
      {"a window", [](int) { return true; }, 600, 1500 % 600},
      {"headless, no picture", [](int) { return false; }, kHiddenSteps, kHiddenSteps},
      // A picture after step 700, with 700 steps owed: the next step takes them.
      {"headless, one picture", [](int step) { return step == 700; }, kHiddenSteps - 700, kHiddenSteps - 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::StageHarness h;
    engine::assets::setRoot(FLIPSIDE_ASSETS);
    ParticleSystem* aura = ParticleSystem::create("particle/skill.plist");
    ASSERT_NE(aura, nullptr);
    aura->setMotion(ParticleMotion::Grouped);
    aura->setVisible(false);
    h.scene()->addChild(aura);
    uint64_t mostOwed = 0;
    for (int step = 1; step <= kHiddenSteps; ++step) {
      h.frames(1);
      if (c.drawnAfterStep(step)) {
        Recorder recorder;
        h.stage().draw(recorder);
        ASSERT_TRUE(recorder.vertices.empty()) << "a hidden system draws nothing";
      }
      mostOwed = std::max(mostOwed, aura->stepsOwed());
    }
    EXPECT_EQ(mostOwed, c.mostOwed);
    EXPECT_EQ(aura->stepsOwed(), c.owedAtTheEnd);
    EXPECT_GT(aura->particleCount(), 0);
    EXPECT_EQ(aura->stepsOwed(), 0u) << "asked, it has taken them all";
  }
}

}  // namespace
