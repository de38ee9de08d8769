/*
 * Checks node actions and easing curves by stepping a test stage and comparing the node's
 * position, scale, rotation, opacity and call counts with worked values. Sixty frames make one
 * simulated second, so a move of 0.5 s takes 30 frames. The stage tests put a node in the
 * harness's scene, run an action on it and then step; where end values are compared exactly, an
 * action has to set its target and not merely come close.
 */
#include "engine/action/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/node.h"
#include "support/stage_harness.h"

namespace engine {
namespace {

using testing::StageHarness;

TEST(Actions, AMoveLandsOnItsTargetInTheStepItsTimeRunsOutAndTheCallRunsThen) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  // Start and target have no exact binary form, so adding up small moves would probably miss by a
  // rounding error. The exact comparison below passes only if the last step lands on the target
  // itself.
  node->setPosition(0.1f, 0.3f);
  int calledAtFrame = -1;
  node->run(sequence({moveTo(1.0f, {123.4f, -7.7f}),
                      call([&] { calledAtFrame = static_cast<int>(h.stage().frameCount()); })}));
  h.frames(59);
  EXPECT_NE(node->position(), Vec2(123.4f, -7.7f));
  EXPECT_EQ(calledAtFrame, -1);
  h.frames(1);
  EXPECT_EQ(node->position(), Vec2(123.4f, -7.7f));
  EXPECT_EQ(calledAtFrame, 59);  // counted before the step finished: the 60th step
  // A finished action leaves its node.
  EXPECT_EQ(node->actionCount(), 0u);
}

// A factory that failed hands a null to a combination; every combination
// leaves it out and runs the rest.
TEST(Actions, CombinationsLeaveOutANullAction) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  int calls = 0;
  // Made as each case runs: the release pool takes them at the end of a step.
  const struct {
    const char* name;
    std::function<Action*()> make;
    // Where the node stands after the case. The cases share one node and run in order, so the last
    // two, which move nothing, still expect the {30, 0} of the case before them.
    Vec2 end;
  } cases[] = {
      {"sequence", [] { return sequence({nullptr, moveTo(0.5f, {10, 0})}); }, {10, 0}},
      {"together first", [] { return together(nullptr, moveTo(0.5f, {20, 0})); }, {20, 0}},
      {"together second", [] { return together(moveTo(0.5f, {30, 0}), nullptr); }, {30, 0}},
      {"together none",
       [&] { return sequence({together(nullptr, nullptr), call([&] { ++calls; })}); },
       {30, 0}},
      {"forever of none", [&] { return sequence({forever(nullptr), call([&] { ++calls; })}); },
       {30, 0}},
  };
  for (const auto& c : cases) {
    node->run(c.make());
    h.seconds(0.5);
    EXPECT_EQ(node->position(), c.end) << c.name;
    EXPECT_EQ(node->actionCount(), 0u) << c.name;
  }
  // One call from each of the two cases whose combination is empty.
  EXPECT_EQ(calls, 2) << "an empty combination is done at once";
  node->run(forever(sequence({nullptr, call([&] { ++calls; })})));
  // Nothing in the loop takes time, so it must stop after one round per step instead of spinning:
  // 2 calls so far plus 3 frames make 5.
  h.frames(3);
  EXPECT_EQ(calls, 5) << "forever repeats what is left, once a step";
}

TEST(Actions, ZeroLengthActionsFinishOnTheirFirstStep) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  bool called = false;
  // The four are in sequence, so to finish in a single frame each has to hand the step on to the
  // next one.
  node->run(
      sequence({moveTo(0, {5, 5}), scaleTo(0, 2), fadeTo(0, 10), call([&] { called = true; })}));
  h.frames(1);
  EXPECT_EQ(node->position(), Vec2(5, 5));
  EXPECT_EQ(node->scaleX(), 2);
  EXPECT_EQ(node->opacity(), 10);
  EXPECT_TRUE(called);
}

TEST(Actions, StartValuesAreReadWhenTheActionFirstRuns) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->run(sequence({delay(0.5f), moveTo(0.5f, {100, 0})}));
  // 15 frames are 0.25 s, half of the delay.
  h.frames(15);
  node->setPosition(50, 0);  // the move has not started yet
  h.frames(30);              // halfway through the move
  // After 45 frames, 0.75 s, the move is 0.25 s into its 0.5 s: halfway from 50 to 100 is 75. A
  // start read when run() was called would give 50 instead.
  EXPECT_NEAR(node->position().x, 75, 0.01);
}

TEST(Actions, EveryKindEndsExactlyOnItsEndValue) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->setPosition(10, 10);
  // The curve is relative: from (10, 10) its last point {40, 0} leads to (50, 10). This action and
  // the sequence below run side by side on the same node, the longer taking 0.45 s, so one second
  // is ample for both.
  node->run(together(bezierBy(0.3f, {{0, 50}, {30, 50}, {40, 0}}), rotateBy(0.3f, 90)));
  node->run(sequence({scaleTo(0.2f, -1, 2), fadeOut(0.25f)}));
  h.seconds(1);
  EXPECT_EQ(node->position(), Vec2(50, 10));
  EXPECT_EQ(node->rotation(), 90);
  EXPECT_EQ(node->scaleX(), -1);
  EXPECT_EQ(node->scaleY(), 2);
  EXPECT_EQ(node->opacity(), 0);
}

TEST(Actions, ForeverRestartsWithTheLeftOverTime) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  int loops = 0;
  node->run(forever(sequence({rotateBy(0.1f, 10), call([&] { ++loops; })})));
  h.seconds(1);
  // One second holds ten rounds of 0.1 s, and each adds 10 degrees to where the last one ended,
  // 100 in all. Rounds that dropped their left-over time would fall behind.
  EXPECT_EQ(loops, 10);
  EXPECT_NEAR(node->rotation(), 100, 1e-3);
}

struct EasingCase {
  const char* name;
  float (*curve)(float);
  std::vector<std::pair<float, float>> points;  // (t, curve(t)) between the ends
};

TEST(Easing, KeyPoints) {
  constexpr float d = 2.75f;  // bounce out: the ground at 1, 2 and 2.5 over d
  // The values can be worked by hand. Sine in at 0.5 is 1 - cos 45° = 0.29289, and exponential out
  // is 1 - 2^-5 = 0.96875. For the bounce, the first fall is (d t)²: at 0.2, 0.55² = 0.3025. The
  // second arc is (d t - 1.5)² + 0.75: at 0.5, 0.125² + 0.75 = 0.765625.
  const EasingCase cases[] = {
      {"sine in", easing::sineIn, {{0.5f, 0.29289f}}},
      {"sine out", easing::sineOut, {{0.5f, 0.70711f}}},
      {"exponential out", easing::expoOut, {{0.5f, 0.96875f}}},
      // Each bounce is its own arc: it leaves the ground where the last one
      // came down, and its low point is a quarter, a sixteenth, a sixty-fourth
      // below the ground.
      {"bounce out",
       easing::bounceOut,
       {{0.2f, 0.3025f},
        {1 / d, 1},  // the first fall touches the ground
        {0.5f, 0.765625f},
        {1.5f / d, 0.75f},
        {2 / d, 1},
        {2.25f / d, 0.9375f},
        {2.5f / d, 1},
        {2.625f / d, 0.984375f}}},
  };
  for (const auto& c : cases) {
    // The ends are compared exactly, the points between them within a tolerance.
    EXPECT_EQ(c.curve(0), 0) << c.name;
    EXPECT_EQ(c.curve(1), 1) << c.name;
    for (auto [t, value] : c.points) EXPECT_NEAR(c.curve(t), value, 1e-5) << c.name << " at " << t;
  }
}

TEST(Easing, AnEasedMoveStillLandsOnTarget) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->run(bounceOut(moveTo(0.5f, {3, 4})));
  h.frames(15);
  // 15 of 30 frames is t = 0.5, where the curve gives 0.765625, so x is about 2.297.
  EXPECT_NEAR(node->position().x, 3 * easing::bounceOut(0.5f), 1e-4);
  h.frames(15);
  EXPECT_EQ(node->position(), Vec2(3, 4));
}

TEST(Actions, PausingFreezesAndResumingContinuesExactly) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->run(moveTo(1.0f, {60, 0}));
  h.frames(30);
  node->pause();
  h.seconds(3);
  // 30 of the 60 frames were done before the pause; the three seconds since, longer than the whole
  // move, must not count.
  EXPECT_NEAR(node->position().x, 30, 1e-3);
  node->resume();
  // 29 more make 59 frames of running time. Being at 59 and not yet at 60 shows that the pause
  // neither added nor lost a frame.
  h.frames(29);
  EXPECT_NEAR(node->position().x, 59, 1e-3);
  h.frames(1);
  EXPECT_EQ(node->position().x, 60);
}

TEST(Actions, ActionsOnANodeOutsideTheRunningSceneWaitUntilItEnters) {
  StageHarness h;
  Node* node = Node::create();
  // Without a parent nothing else holds the node, and the release pool would take it at the end of
  // the first step.
  node->retain();
  node->run(moveTo(0.5f, {30, 0}));
  h.seconds(2);
  // Two seconds are four times the move's length, yet it has not begun; the 15 frames after the
  // node enters the scene then cover half of it.
  EXPECT_EQ(node->position().x, 0);
  h.scene()->addChild(node);
  h.frames(15);
  EXPECT_NEAR(node->position().x, 15, 1e-3);
  node->release();
}

TEST(Actions, CallBacksMayStopTheirOwnActionOrRemoveTheirNode) {
  struct Case {
    const char* name;
    std::function<void(Node* self, Node* sibling)> inCall;
    bool selfKept;
    bool siblingKept;
  };
  const Case cases[] = {
      {"stops its own sequence", [](Node* self, Node*) { self->stopActions(); }, true, true},
      {"removes its own node", [](Node* self, Node*) { self->removeFromParent(true); }, false, true},
      {"removes a sibling", [](Node*, Node* sibling) { sibling->removeFromParent(true); }, true,
       false},
  };
  for (const auto& c : cases) {
    // A new stage for each case, so that a removed node or stopped action cannot affect the next
    // one.
    StageHarness h;
    Node* self = Node::create();
    Node* sibling = Node::create();
    h.scene()->addChild(self);
    h.scene()->addChild(sibling);
    RefList<Node> inspected;  // kept to look at after their removal
    inspected.pushBack(self);
    inspected.pushBack(sibling);
    int afterCall = 0, siblingSteps = 0;
    // The first call does what the case describes; the second shows whether the sequence went on
    // after it.
    self->run(sequence({call([&] { c.inCall(self, sibling); }), call([&] { ++afterCall; })}));
    sibling->run(forever(sequence({delay(0.1f), call([&] { ++siblingSteps; })})));
    h.seconds(1);
    EXPECT_EQ(self->parent() != nullptr, c.selfKept) << c.name;
    EXPECT_EQ(sibling->parent() != nullptr, c.siblingKept) << c.name;
    // Only removing the sibling leaves this node and its sequence alone, so only there does the
    // second call come.
    EXPECT_EQ(afterCall, c.name == std::string("removes a sibling") ? 1 : 0) << c.name;
    // A kept sibling makes ten rounds of 0.1 s in the second. A removed one goes in the first
    // step, before its first delay has run out, and so counts none.
    EXPECT_EQ(siblingSteps, c.siblingKept ? 10 : 0) << c.name;
  }
}

TEST(Actions, RemovalWithCleanupStopsActionsAndWithoutKeepsThem) {
  StageHarness h;
  Node* kept = Node::create();
  Node* cleaned = Node::create();
  h.scene()->addChild(kept);
  h.scene()->addChild(cleaned);
  kept->run(moveTo(1, {10, 0}));
  cleaned->run(moveTo(1, {10, 0}));
  // Holds the node while it is out of the scene. The cleaned node has no such hold, so it is not
  // looked at after its removal.
  kept->retain();
  kept->removeFromParent(false);
  cleaned->removeFromParent(true);
  EXPECT_EQ(kept->actionCount(), 1u);
  h.scene()->addChild(kept);
  h.seconds(1);
  EXPECT_EQ(kept->position().x, 10);
  kept->release();
}

// An action kept for reuse (a countdown's fade and call, a fade of the
// overlay) runs again from its start, whether it ended or was stopped.
TEST(Actions, AKeptActionRunAgainStartsAfreshFromWhereTheNodeStandsNow) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  int calls = 0;
  Action* kept = sequence({moveTo(0.5f, {100, 0}), call([&] { ++calls; })});
  // Our own reference keeps the action alive between runs, once the node has let go of it.
  kept->retain();
  struct Case {
    const char* how;
    int framesBefore;  // then stopped, unless the move has ended
  };
  // The order matters: the third round runs the action that the second one stopped half-way, and
  // so shows that a stop also leads to a fresh start.
  for (const Case& c : {Case{"after it ended", 60}, Case{"after a stop half-way", 15},
                        Case{"once more after it ended", 60}}) {
    SCOPED_TRACE(c.how);
    node->setPosition(0, 0);
    const int callsBefore = calls;
    node->run(kept);
    h.frames(15);
    EXPECT_NEAR(node->position().x, 50, 0.01) << "half-way from the node's place";
    // 60 leaves 45 more frames, well past the 30 the move takes; 15 leaves none, so the action is
    // stopped at the half-way point just checked.
    h.frames(c.framesBefore - 15);
    if (c.framesBefore < 30) {
      node->stopAction(kept);
      EXPECT_EQ(calls, callsBefore);
    } else {
      EXPECT_EQ(node->position().x, 100);
      EXPECT_EQ(calls, callsBefore + 1) << "the call comes each time";
    }
  }
  kept->release();
}

}  // namespace
}  // namespace engine
