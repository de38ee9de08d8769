/*
 * Runs a harness stage in frames of 1/60 s and counts what node timers and per-frame updates do.
 * Each test builds its own harness, puts nodes in its scene, registers lambdas that write to
 * locals by reference, then lets frames or seconds pass before it checks the counters. A timer
 * gathers time only while its node is in the running scene and not paused, and it carries over
 * what a firing leaves.
 */
#include "engine/time/scheduler.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "support/stage_harness.h"

namespace engine {
namespace {

using testing::StageHarness;

struct FiringCase {
  const char* name;
  double interval;
  double seconds;
  int expectedFires;
};

TEST(Scheduler, IntervalTimersFireOncePerWholeIntervalAndKeepTheRemainder) {
  const FiringCase cases[] = {
      {"game tick", 0.04, 10.0, 250},
      {"background step", 1.0 / 30.0, 10.0, 300},
      {"ribbon follow, faster than a frame", 0.01, 1.0, 100},
      {"exactly one frame", 1.0 / 60.0, 2.0, 120},
      {"longer than the run", 3.0, 2.0, 0},
  };
  for (const auto& c : cases) {
    StageHarness h;
    int fires = 0;
    float lastDt = 0;
    Node* node = Node::create();
    h.scene()->addChild(node);
    node->addTimer(
        "t", [&](float dt) { ++fires, lastDt = dt; }, c.interval);
    h.seconds(c.seconds);
    // The carried remainder keeps the rate right over a long run: 0.04 s is 2.4 frames, yet 10 s
    // give 10 / 0.04 = 250 firings. A timer set back to zero at each firing would need three
    // frames every time and reach 200.
    EXPECT_EQ(fires, c.expectedFires) << c.name;
    if (fires) {
      EXPECT_FLOAT_EQ(lastDt, static_cast<float>(c.interval)) << c.name;
    }
  }
}

TEST(Scheduler, ATimerShorterThanAFrameFiresSeveralTimesInOneStep) {
  StageHarness h;
  std::vector<int> perFrame;
  int fires = 0;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->addTimer(
      "t", [&](float) { ++fires; }, 0.01);
  for (int i = 0; i < 6; ++i) {
    fires = 0;
    h.frames(1);
    perFrame.push_back(fires);
  }
  // The first frame brings 0.0167 s: one firing, 0.0067 left. The second makes that 0.0233: two
  // firings, 0.0033 left. The third makes it 0.02: two firings and nothing left, so the pattern
  // starts again.
  EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 2, 1, 2, 2}));
}

TEST(Scheduler, PausedNodeAccumulatesNothingAndResumesWhereItStood) {
  StageHarness h;
  int fires = 0;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->addTimer(
      "t", [&](float) { ++fires; }, 0.04);
  h.frames(2);  // 0.0333 s accumulated
  node->pause();
  h.seconds(5);
  EXPECT_EQ(fires, 0);
  node->resume();
  h.frames(1);  // 0.05 s: the first firing
  EXPECT_EQ(fires, 1);
}

TEST(Scheduler, RepeatCountsAndOneShots) {
  StageHarness h;
  int repeated = 0, once = 0;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->addTimer(
      "three", [&](float) { ++repeated; }, 0.1, 3);
  node->addTimerOnce(
      "once", [&](float) { ++once; }, 0.5);
  h.seconds(2);
  EXPECT_EQ(repeated, 3);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(node->hasTimer("three"));
  EXPECT_FALSE(node->hasTimer("once"));
}

TEST(Scheduler, TimersOfANodeOutsideTheRunningSceneWait) {
  StageHarness h;
  int fires = 0;
  Node* node = Node::create();
  node->retain();
  node->addTimer(
      "t", [&](float) { ++fires; }, 0.04);
  h.seconds(1);
  EXPECT_EQ(fires, 0);
  h.scene()->addChild(node);
  h.seconds(1);
  // 1 / 0.04 = 25, the firings of the second spent in the scene; the second before it added none.
  EXPECT_EQ(fires, 25);
  node->release();
}

TEST(Scheduler, CallbacksMayChangeTimersTheirOwnIncluded) {
  StageHarness h;
  Node* a = Node::create();
  Node* b = Node::create();
  h.scene()->addChild(a);
  h.scene()->addChild(b);
  int aFires = 0, bFires = 0, added = 0;
  a->addTimer(
      "self",
      [&](float) {
        ++aFires;
        a->removeTimer("self");
        b->removeTimer("sibling");
        a->addTimer(
            "new", [&](float) { ++added; }, 0.1);
      },
      0.1);
  b->addTimer(
      "sibling", [&](float) { ++bFires; }, 0.1);
  h.seconds(1);
  EXPECT_EQ(aFires, 1);
  EXPECT_EQ(bFires, 0);  // a's timer came first and removed it in the same step
  // The first firing falls at 0.1 s, which leaves the new timer 0.9 s, enough for nine firings.
  EXPECT_EQ(added, 9);
}

TEST(Scheduler, ANodeRemovedFromInsideItsOwnTimerIsNotDestroyedMidCall) {
  StageHarness h;
  Node* node = Node::create();
  Node* other = Node::create();
  h.scene()->addChild(node);
  h.scene()->addChild(other);
  int otherFires = 0;
  node->addTimer(
      "t",
      [&](float) {
        node->removeFromParent(true);
        node->setTag(7);  // still a valid object during the call
      },
      0.05);
  other->addTimer(
      "t", [&](float) { ++otherFires; }, 0.05);
  h.seconds(1);
  EXPECT_EQ(h.scene()->children().size(), 1u);
  EXPECT_EQ(otherFires, 20);
}

TEST(Scheduler, PerFrameUpdatesRunByPriorityWithTheFrameInterval) {
  struct Updating : Node {
    std::vector<int>* log = nullptr;
    int id = 0;
    void update(float dt) override {
      log->push_back(id);
      EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
    }
  };
  StageHarness h;
  std::vector<int> order;
  for (int id : {1, 2, 3}) {
    auto* n = makeAutoreleased<Updating>();
    n->log = &order;
    n->id = id;
    h.scene()->addChild(n);
    // The lower priority runs earlier, so id 3 at -1 goes first; 1 and 2 tie at 0 and keep the
    // order in which they were started.
    n->startUpdates(id == 3 ? -1 : 0);
  }
  h.frames(1);
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace engine
