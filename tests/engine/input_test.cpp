/*
 * Checks which listeners hear a touch or a released key, and in what order. The touch tests build
 * a small node tree, attach listeners that write into one log, send touches through a StageHarness
 * and compare the whole log, so an extra, missing or misplaced call fails alike. The harness is
 * made first in each test because listen() and the handlers reach the input through
 * Stage::current(). A listener that returns true from onBegan claims the touch and so hears its
 * later phases.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>

#include "support/stage_harness.h"

namespace engine {
namespace {

using testing::StageHarness;

// A listener on node that records "began <name>" etc. into log.
TouchListener* listen(Node* node, const std::string& name, std::vector<std::string>& log,
                      bool claim, bool swallow = false) {
  auto* l = TouchListener::create();
  l->swallow = swallow;
  // log is captured by reference and must outlive the last touch sent; name is copied, since
  // callers pass temporaries made from literals.
  l->onBegan = [&log, name, claim](const Touch&) {
    log.push_back("began " + name);
    return claim;
  };
  l->onMoved = [&log, name](const Touch&) { log.push_back("moved " + name); };
  l->onEnded = [&log, name](const Touch&) { log.push_back("ended " + name); };
  Stage::current()->input().addListener(l, node);
  return l;
}

Node* child(Node* parent, int z) {
  Node* n = Node::create();
  parent->addChild(n, z);
  return n;
}

// Siblings sort by z, then the later one is in front, and a node's own children of z 0 or more are
// in front of it. So second comes before first, while behindFirst at z -1 follows first yet stays
// ahead of the scene, because its z counts only among first's children.
TEST(TouchDispatch, FrontMostFirstByZThenChildOrder) {
  StageHarness h;
  std::vector<std::string> log;
  Node* back = child(h.scene(), -1);
  Node* first = child(h.scene(), 0);
  Node* second = child(h.scene(), 0);
  Node* front = child(h.scene(), 5);
  Node* insideFirst = child(first, 1);
  Node* behindFirst = child(first, -1);
  for (auto [node, name] : {std::pair{back, "back"}, {first, "first"}, {second, "second"},
                            {front, "front"}, {insideFirst, "insideFirst"},
                            {behindFirst, "behindFirst"}, {h.scene(), "scene"}}) {
    listen(node, name, log, false);
  }
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began front", "began second", "began insideFirst",
                                           "began first", "began behindFirst", "began scene",
                                           "began back"}));
}

// Children of negative z go before their parent at every depth, and two
// listeners of one node keep the order they were added in.
TEST(TouchDispatch, FrontMostFirstThroughNestedNegativeZ) {
  StageHarness h;
  std::vector<std::string> log;
  // From back to front this tree reads a1, a1x, a, a2, scene, b1a, b1, b, b2, c, and a touch
  // visits it in reverse. b1 at z -5 still comes before a at z -2, since z is compared among
  // siblings only.
  Node* a = child(h.scene(), -2);
  Node* a1 = child(a, -1);
  Node* a1x = child(a1, 3);
  Node* a2 = child(a, 0);
  Node* b = child(h.scene(), 0);
  Node* b1 = child(b, -5);
  Node* b1a = child(b1, -1);
  Node* b2 = child(b, 2);
  Node* c = child(h.scene(), 0);
  for (auto [node, name] :
       {std::pair{b1a, "b1a"}, {a1x, "a1x"}, {b, "b first"}, {c, "c"}, {a, "a"}, {b2, "b2"},
        {h.scene(), "scene"}, {a1, "a1"}, {b, "b second"}, {a2, "a2"}, {b1, "b1"}}) {
    // The list above is shuffled, so the order of adding cannot give the expected log by itself.
    listen(node, name, log, false);
  }
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began c", "began b2", "began b first",
                                           "began b second", "began b1", "began b1a",
                                           "began scene", "began a2", "began a", "began a1x",
                                           "began a1"}));
}

// Deeper than a few levels and wider than a few hundred siblings: the order
// is the same as in a small scene.
TEST(TouchDispatch, FrontMostFirstDeepAndWide) {
  {
    StageHarness h;
    std::vector<std::string> log;
    Node* parent = h.scene();
    for (int depth = 0; depth < 11; ++depth) parent = child(parent, 0);
    // The tenth level listens first: a tie would put it first.
    listen(parent->parent(), "tenth", log, false);
    listen(parent, "eleventh", log, false);
    h.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"began eleventh", "began tenth"}));
  }
  {
    StageHarness h;
    std::vector<std::string> log;
    std::vector<Node*> row;
    // All share z 0, so only the place in the row decides; the listeners are added as 45th, 300th,
    // 255th, which is neither the expected order nor its reverse.
    for (int i = 0; i < 300; ++i) row.push_back(child(h.scene(), 0));
    listen(row[44], "45th", log, false);
    listen(row[299], "300th", log, false);
    listen(row[254], "255th", log, false);
    h.tap({1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"began 300th", "began 255th", "began 45th"}));
  }
}

TEST(TouchDispatch, ClaimsSwallowingAndWhoHearsTheEnd) {
  // Both flags matter together: a claim lets the touch go on to the back unless it also swallows.
  // Who hears moved and ended is settled by the claims at began.
  struct Case {
    const char* name;
    bool frontClaims, frontSwallows, backClaims;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"front claims and swallows", true, true, true,
       {"began front", "moved front", "ended front"}},
      {"front claims without swallowing", true, false, true,
       {"began front", "began back", "moved front", "moved back", "ended front", "ended back"}},
      {"front passes, back claims", false, false, true,
       {"began front", "began back", "moved back", "ended back"}},
      {"nobody claims", false, false, false, {"began front", "began back"}},
  };
  for (const auto& c : cases) {
    StageHarness h;
    std::vector<std::string> log;
    listen(child(h.scene(), 0), "back", log, c.backClaims);
    listen(child(h.scene(), 1), "front", log, c.frontClaims, c.frontSwallows);
    h.stage().queueTouch(TouchPhase::Began, 0, {1, 1});
    h.stage().queueTouch(TouchPhase::Moved, 0, {2, 2});
    h.stage().queueTouch(TouchPhase::Ended, 0, {3, 3});
    h.frames(1);
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST(TouchDispatch, PausedOrDetachedNodesDoNotHear) {
  StageHarness h;
  std::vector<std::string> log;
  Node* paused = child(h.scene(), 0);
  Node* detached = Node::create();
  // No parent holds this node, so the test keeps its own reference until the release at the end.
  detached->retain();
  listen(paused, "paused", log, true);
  listen(detached, "detached", log, true);
  paused->pause();
  h.tap({1, 1});
  EXPECT_TRUE(log.empty());
  paused->resume();
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began paused", "ended paused"}));
  detached->release();
}

TEST(TouchDispatch, HandlersMayRemoveListenersAndNodesTheirOwnIncluded) {
  StageHarness h;
  std::vector<std::string> log;
  Node* front = child(h.scene(), 2);
  Node* middle = child(h.scene(), 1);
  Node* back = child(h.scene(), 0);
  TouchListener* self = listen(front, "front", log, false);
  self->onBegan = [&](const Touch&) {
    log.push_back("front removes itself and middle");
    // The listener whose handler is running goes first, then the node whose turn is next, then its
    // own node. middle would claim, but is gone before it is asked; back still hears this touch.
    Stage::current()->input().removeListener(self);
    middle->removeFromParent(true);
    front->removeFromParent(true);
    return false;
  };
  listen(middle, "middle", log, true);
  listen(back, "back", log, true);
  h.tap({1, 1});
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"front removes itself and middle", "began back",
                                           "ended back", "began back", "ended back"}));
}

TEST(TouchDispatch, ReplacingTheSceneFromATouchHandlerIsSafe) {
  StageHarness h;
  std::vector<std::string> log;
  Node* button = child(h.scene(), 0);
  TouchListener* l = listen(button, "button", log, true);
  l->onEnded = [&](const Touch&) {
    log.push_back("ended button");
    // The old scene is replaced while the touch is still being delivered: behind, which claimed it
    // as well, must still hear its end.
    h.stage().replace(Scene::create(), 0);
  };
  listen(child(h.scene(), -1), "behind", log, true);
  h.tap({1, 1});
  h.frames(1);
  EXPECT_NE(h.stage().runningScene(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"began button", "began behind", "ended button",
                                           "ended behind"}));
}

// A handler that wakes listeners or brings one to the front changes who
// hears this touch only behind itself, in the order the touch began with:
// one it wakes in front of it was passed over already.
TEST(TouchDispatch, AHandlerWakingOrRaisingListenersKeepsTheOrderTheTouchBeganWith) {
  StageHarness h;
  std::vector<std::string> log;
  Node* ahead = child(h.scene(), 4);
  Node* asker = child(h.scene(), 3);
  Node* behind = child(h.scene(), 2);
  Node* rear = child(h.scene(), 1);
  listen(ahead, "ahead", log, false);
  TouchListener* waker = listen(asker, "asker", log, false);
  waker->onBegan = [&](const Touch&) {
    log.push_back("began asker");
    ahead->resume();
    behind->resume();
    // Raised to z 10, rear still hears this touch last; in the second tap it comes first, and as
    // it claims and swallows, the three others hear nothing.
    rear->setZOrder(10);
    return false;
  };
  listen(behind, "behind", log, false);
  listen(rear, "rear", log, true, true);
  ahead->pause();
  behind->pause();
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began asker", "began behind", "began rear",
                                           "ended rear"}));
  log.clear();
  h.tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"began rear", "ended rear"}));
}

TEST(KeyDispatch, ReleasedKeysReachActiveListeners) {
  StageHarness h;
  std::vector<KeyCode> heard;
  auto* l = KeyListener::create();
  l->onReleased = [&](KeyCode k) { heard.push_back(k); };
  Stage::current()->input().addListener(l, h.scene());
  h.key(KeyCode::Back);
  h.scene()->pause();
  // A key released while the node is paused is dropped, not kept for later: Space is missing from
  // heard even after resume().
  h.key(KeyCode::Space);
  h.scene()->resume();
  h.key(KeyCode::Down);
  EXPECT_EQ(heard, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Down}));
}

}  // namespace
}  // namespace engine
