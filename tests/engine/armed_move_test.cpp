#include "engine/action/armed_move.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/node.h"
#include "support/stage_harness.h"

namespace engine {
namespace {

using testing::StageHarness;

// Two legs, the second armed from the first's landing, step for step where a
// built move, a call and a second built move run from that call put a node.
TEST(ArmedMove, LegsArmedFromTheLandingGoWhereBuiltMovesAndCallsGo) {
  StageHarness h;
  Node* built = Node::create();
  Node* armed = Node::create();
  for (Node* node : {built, armed}) {
    h.scene()->addChild(node);
    node->setPosition(10, 155);
  }
  built->run(sequence({sineOut(moveTo(0.37f, {10, 305})), call([built] {
                         built->run(sineIn(moveTo(0.41f, {10, 155})));
                       })}));
  int landings = 0;
  ArmedMove* move = ArmedMove::create([&] {
    if (++landings == 1) move->arm(0.41f, {10, 155}, easing::sineIn);
  });
  move->arm(0.37f, {10, 305}, easing::sineOut);
  armed->run(move);
  for (int frame = 1; frame <= 60; ++frame) {
    h.frames(1);
    ASSERT_EQ(armed->position(), built->position()) << "frame " << frame;
  }
  EXPECT_EQ(armed->position(), Vec2(10, 155));
  EXPECT_EQ(landings, 2);
  EXPECT_EQ(armed->actionCount(), 0u) << "done after a landing that armed nothing";
}

// Curved legs, each armed from the last one's landing, step for step where a
// built bezierBy and a call put a node; a straight leg after them is straight.
TEST(ArmedMove, CurvedLegsGoWhereBuiltCurvesGo) {
  StageHarness h;
  Node* built = Node::create();
  Node* armed = Node::create();
  for (Node* node : {built, armed}) {
    h.scene()->addChild(node);
    node->setPosition(230, 155);
  }
  const BezierPath out{{-200, 250}, {300, 400}, {520, 30}};
  const BezierPath back{{-150, -120}, {250, -300}, {-520, -30}};
  built->run(sequence({bezierBy(0.52f, out), call([built, back] {
                         built->run(sequence({bezierBy(0.3f, back), call([built] {
                                                built->run(moveTo(0.2f, {0, 0}));
                                              })}));
                       })}));
  int landings = 0;
  ArmedMove* move = ArmedMove::create([&] {
    ++landings;
    if (landings == 1) move->arm(0.3f, back);
    if (landings == 2) move->arm(0.2f, {0, 0});
  });
  move->arm(0.52f, out);
  armed->run(move);
  for (int frame = 1; frame <= 72; ++frame) {
    h.frames(1);
    ASSERT_EQ(armed->position(), built->position()) << "frame " << frame;
  }
  EXPECT_EQ(armed->position(), Vec2(0, 0));
  EXPECT_EQ(landings, 3);
}

// A move stopped half way never lands; armed and run again it starts from
// where the node stands, as often as it is asked.
TEST(ArmedMove, AStoppedMoveArmedAgainStartsFromWhereTheNodeStands) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  int landings = 0;
  ArmedMove* move = ArmedMove::create([&] { ++landings; });
  move->retain();
  for (int round = 0; round < 3; ++round) {
    move->arm(1.0f, {100.0f * static_cast<float>(round + 1), 0});
    node->run(move);
    h.seconds(0.5);
    node->stopActions();
    Vec2 halfWay = node->position();
    h.seconds(1);
    EXPECT_EQ(node->position(), halfWay) << "round " << round;
  }
  EXPECT_EQ(landings, 0);
  move->arm(0.5f, {-20, 40});
  node->run(move);
  h.seconds(0.5);
  EXPECT_EQ(node->position(), Vec2(-20, 40));
  EXPECT_EQ(landings, 1);
  move->release();
}

// A landing may take its node out of the tree, the move with it.
TEST(ArmedMove, ALandingMayRemoveItsOwnNode) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  ArmedMove* move = ArmedMove::create([node] { node->removeFromParent(true); });
  move->arm(0.1f, {5, 5});
  node->run(move);
  h.seconds(0.5);
  EXPECT_TRUE(h.scene()->children().empty());
}

}  // namespace
}  // namespace engine
