#include "engine/stage/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/action/action.h"
#include "engine/base/assets.h"
#include "support/log_capture.h"
#include "support/stage_harness.h"

namespace engine {
namespace {

using testing::StageHarness;

// Writes its life events to a log owned by the test. The destructor writes too, so the log has to
// outlive the stage that holds the scene.
struct Tracked : Scene {
  std::vector<std::string>* log = nullptr;
  std::string name;
  static Tracked* make(std::vector<std::string>& log, std::string name) {
    auto* s = makeAutoreleased<Tracked>();
    s->log = &log;
    s->name = std::move(name);
    return s;
  }
  void onEnter() override {
    Scene::onEnter();
    log->push_back("enter " + name);
  }
  void onExit() override {
    Scene::onExit();
    log->push_back("exit " + name);
  }
  ~Tracked() override { log->push_back("released " + name); }
};

TEST(Stage, AFadeRunsTheOldSceneForHalfAndTheNewOneFromTheMidpoint) {
  std::vector<std::string> log;
  {
    Stage stage;
    stage.runFirst(Tracked::make(log, "menu"));
    stage.step();
    stage.replace(Tracked::make(log, "game"), 1.0f);
    // Runs 29 of the fade's 60 steps, one short of the midpoint. The cover is then at about 29 /
    // 30 of 255, or 246, hence the bound of 240 below.
    stage.advance(0.5 - 1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"enter menu"}));
    EXPECT_TRUE(stage.isFading());
    EXPECT_GT(stage.fadeOpacity(), 240);
    stage.step();  // the midpoint
    // The order matters: the old scene has exited and been released before the new one enters, so
    // the two never run together.
    EXPECT_EQ(log, (std::vector<std::string>{"enter menu", "exit menu", "released menu",
                                             "enter game"}));
    EXPECT_EQ(stage.fadeOpacity(), 255);
    stage.advance(0.5);
    EXPECT_FALSE(stage.isFading());
    EXPECT_EQ(stage.fadeOpacity(), 0);
  }
  // The log was declared outside the block so that it can still take the line written while the
  // stage is destroyed.
  EXPECT_EQ(log.back(), "released game");
}

TEST(Stage, NoInputIsDeliveredDuringAFade) {
  StageHarness h;
  int began = 0;
  Scene* next = Scene::create();
  auto* l = TouchListener::create();
  // The comma expression counts the touch and then returns true.
  l->onBegan = [&](const Touch&) { return ++began, true; };
  Stage::current()->input().addListener(l, next);
  h.stage().replace(next, 0.5f);
  // Each tap takes two steps, so 15 of them fill the 0.5 s fade. The listener belongs to the
  // incoming scene, which enters halfway through, so this also covers touches arriving after it
  // has entered.
  for (int i = 0; i < 15; ++i) h.tap({1, 1});  // 30 steps: the whole fade
  EXPECT_EQ(began, 0);
  h.tap({1, 1});
  EXPECT_EQ(began, 1);
}

TEST(Stage, StoppedFramesFreezeEverythingAndStartingContinues) {
  StageHarness h;
  Node* node = Node::create();
  h.scene()->addChild(node);
  node->run(moveTo(1, {60, 0}));
  int ticks = 0;
  node->addTimer(
      "t", [&](float) { ++ticks; }, 0.04);
  h.frames(30);
  h.stage().stopFrames();
  // Ten seconds would be 600 frames; with frames stopped the count must stay at 30.
  h.seconds(10);
  EXPECT_EQ(h.stage().frameCount(), 30u);
  EXPECT_NEAR(node->position().x, 30, 1e-3);
  // Half a second holds 12.5 intervals of 0.04 s, so 12 ticks have fired and half an interval is
  // pending.
  EXPECT_EQ(ticks, 12);
  h.stage().startFrames();
  h.frames(30);
  EXPECT_EQ(node->position().x, 60);
  // One full second is exactly 25 intervals. Had the stop dropped the pending half interval, the
  // second half would add only 12 ticks and end at 24.
  EXPECT_EQ(ticks, 25);
}

TEST(Stage, AdvanceRunsWholeStepsAndNeverBackwards) {
  StageHarness h;
  const uint64_t start = h.stage().frameCount();
  // Time that is negative, zero or not a number must give no steps. The huge negative value and
  // NaN also matter because neither converts to an integer step count with defined behaviour.
  for (double seconds : {-1.0, -1e300, 0.0, std::nan("")}) h.stage().advance(seconds);
  EXPECT_EQ(h.stage().frameCount(), start);
  h.stage().advance(0.5);
  EXPECT_EQ(h.stage().frameCount(), start + 30);
}

TEST(Stage, DesignSizeAndWindowMapping) {
  StageHarness h;
  EXPECT_EQ(h.stage().designSize(), Size(960, 540));
  EXPECT_EQ(h.stage().visibleSize(), Size(960, 540));
  EXPECT_EQ(h.stage().frameInterval(), 1.0 / 60.0);
  // Window y runs down and design y runs up, so the window's top left becomes y = 540.
  EXPECT_EQ(h.stage().toDesign({0, 0}, {1920, 1080}), Vec2(0, 540));
  EXPECT_EQ(h.stage().toDesign({1920, 1080}, {1920, 1080}), Vec2(960, 0));
  // Each axis scales on its own, 960 / 1024 across and 540 / 768 down, so the window's centre maps
  // to the design's centre with no bars at the sides.
  EXPECT_EQ(h.stage().toDesign({512, 384}, {1024, 768}), Vec2(480, 270));  // 4:3 stretched
}

TEST(NodeTree, ZOrderKeepsInsertionOrderForTies) {
  Stage stage;
  Node* root = Node::create();
  std::vector<int> tags;
  for (auto [tag, z] : {std::pair{1, 0}, {2, -1}, {3, 0}, {4, 2}, {5, -1}, {6, 0}}) {
    Node* n = Node::create();
    root->addChild(n, z, tag);
  }
  root->childByTag(1)->setZOrder(0);  // a re-order goes behind the others of its z
  for (Node* n : root->children()) tags.push_back(n->tag());
  // Before the re-order the tags stand as 2, 5, 1, 3, 6, 4. Setting the same z again still moves
  // tag 1 behind 3 and 6.
  EXPECT_EQ(tags, (std::vector<int>{2, 5, 3, 6, 1, 4}));
}

TEST(NodeTree, OpacityCascadesAndTransformsCompose) {
  Stage stage;
  Node* parent = Node::create();
  Node* kid = Node::create();
  parent->addChild(kid);
  parent->setOpacity(128);
  kid->setOpacity(128);
  // 128 * 128 / 255 is about 64.25, shown as 64.
  EXPECT_EQ(kid->displayedOpacity(), 64);

  parent->setPosition(100, 50);
  parent->setScaleX(-1);  // mirrored
  kid->setContentSize({20, 10});
  kid->setAnchor({0.5f, 0.5f});
  kid->setPosition(10, 0);
  kid->setRotation(90);  // clockwise
  // From the kid's centre this corner is (10, 5). A quarter turn clockwise makes it (5, -10), the
  // kid's position makes it (15, -10), and the mirrored parent at (100, 50) gives (85, 40).
  Vec2 corner = kid->toWorld({20, 10});  // top right of the kid's content
  EXPECT_NEAR(corner.x, 100 - (10 + 5), 1e-4);
  EXPECT_NEAR(corner.y, 50 - 10, 1e-4);
  EXPECT_NEAR(kid->toLocal(corner).x, 20, 1e-4);
  // The box is measured after the rotation, so the 20 x 10 content comes out 10 wide and 20 high.
  Rect box = kid->boundingBox();
  EXPECT_NEAR(box.size.width, 10, 1e-4);
  EXPECT_NEAR(box.size.height, 20, 1e-4);
}

// A node's transform follows each change of its placement at once, however
// often it was asked for before.
TEST(NodeTree, EveryPlacementChangeMovesTheTransform) {
  struct Case {
    const char* name;
    std::function<void(Node&)> change;
  };
  const Case cases[] = {
      {"position", [](Node& n) { n.setPosition(Vec2{7, -3}); }},
      {"position x y", [](Node& n) { n.setPosition(-2, 9); }},
      {"position x", [](Node& n) { n.setPositionX(12); }},
      {"position y", [](Node& n) { n.setPositionY(-8); }},
      {"anchor", [](Node& n) { n.setAnchor({0.25f, 1}); }},
      {"content size", [](Node& n) { n.setContentSize({30, 6}); }},
      {"scale", [](Node& n) { n.setScale(2); }},
      {"scale x", [](Node& n) { n.setScaleX(-1); }},
      {"scale y", [](Node& n) { n.setScaleY(3); }},
      {"rotation", [](Node& n) { n.setRotation(30); }},
  };
  Stage stage;
  auto placed = [] {
    Node* n = Node::create();
    n->setPosition(5, 4);
    n->setContentSize({10, 20});
    // The anchor must not be zero here: with a zero anchor a new content size would leave the
    // transform as it was, and that case could not show a change.
    n->setAnchor({0.5f, 0.5f});
    n->setRotation(10);
    return n;
  };
  // Exact comparison is fair because both nodes go through the same calls with the same numbers.
  auto same = [](const Transform& a, const Transform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
  };
  for (const Case& c : cases) {
    Node* asked = placed();
    // Asking before the change gives any remembered transform the chance to go stale. The fresh
    // node is first asked after its change, so it shows the right answer.
    Transform before = asked->localTransform();
    c.change(*asked);
    Node* fresh = placed();
    c.change(*fresh);
    EXPECT_FALSE(same(asked->localTransform(), before)) << c.name;
    EXPECT_TRUE(same(asked->localTransform(), fresh->localTransform())) << c.name;
  }
}

// A sprite of a missing file is null; adding it must not bring the game down.
TEST(NodeTree, ANullChildIsIgnoredWithOneLogLine) {
  StageHarness h;
  testing::LogCapture log;
  // The three calls cover the three ways of adding a child: with a z order, with a z order and
  // tag, and plain. Each must log its own line.
  h.scene()->addChild(nullptr, 3);
  h.scene()->addChild(nullptr, 3, 7);
  h.scene()->addChild(nullptr);
  EXPECT_TRUE(h.scene()->children().empty());
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_NE(log.lines[0].text.find("missing node"), std::string::npos) << log.lines[0].text;
}

TEST(NodeTree, EnterAndExitFollowTheRunningScene) {
  StageHarness h;
  Node* parent = Node::create();
  Node* kid = Node::create();
  parent->addChild(kid);
  EXPECT_FALSE(kid->isRunning());
  h.scene()->addChild(parent);
  EXPECT_TRUE(kid->isRunning());
  // The extra reference keeps parent, and through it kid, alive after the removal so that kid can
  // still be asked. The release at the end balances it.
  parent->retain();
  parent->removeFromParent(false);
  EXPECT_FALSE(kid->isRunning());
  parent->release();
}

// Counts live instances to expose leaks. The counter is shared by the whole test program, so a
// test that does not reset it relies on earlier ones having brought it back to 0.
struct Counted : Node {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};

// Everything a run leaves behind (nodes held by actions, timers and listeners,
// scenes queued for a switch) goes with its stage; the next stage starts clean.
TEST(Stage, EachStageIsACleanEngineAndTakesEverythingWithIt) {
  Counted::alive = 0;
  {
    StageHarness h;
    Node* kept = makeAutoreleased<Counted>();
    h.scene()->addChild(kept);
    // The action, the timer and the key listener capture kept as a raw pointer, so nothing in the
    // lambdas themselves keeps the node alive.
    kept->run(forever(sequence({delay(0.1f), call([kept] { kept->setTag(kept->tag() + 1); })})));
    kept->addTimer(
        "tick", [kept](float) { kept->setVisible(!kept->isVisible()); }, 0.05);
    auto* keys = KeyListener::create();
    keys->onReleased = [kept](KeyCode) { kept->setOpacity(1); };
    h.stage().input().addListener(keys, kept);
    Scene* incoming = Scene::create();
    incoming->addChild(makeAutoreleased<Counted>());
    h.stage().replace(incoming, 2);
    // Three frames are far short of the 2 s fade's midpoint, so the incoming scene is still
    // waiting. Its child and kept make the two live nodes.
    h.frames(3);
    EXPECT_EQ(Counted::alive, 2);
  }
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(Stage::current(), nullptr);

  Stage next;
  Node* node = Node::create();
  EXPECT_EQ(node->actionCount(), 0u);
  EXPECT_FALSE(node->hasTimer("tick"));
  EXPECT_EQ(next.frameCount(), 0u);
}

TEST(Stage, WithoutAStageFactoriesGiveNothingAndSaySo) {
  // No stage is created in this test, and that is the condition under test: each factory returns
  // null and logs one line.
  testing::LogCapture log;
  EXPECT_EQ(Node::create(), nullptr);
  EXPECT_EQ(moveTo(1, {1, 1}), nullptr);
  EXPECT_EQ(sequence({}), nullptr);
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[0].text.find("needs a stage"), std::string::npos) << log.lines[0].text;
}

TEST(NodeTree, ChildrenAreReleasedWithTheirParent) {
  {
    StageHarness h;
    Node* parent = Node::create();
    h.scene()->addChild(parent);
    for (int i = 0; i < 3; ++i) parent->addChild(makeAutoreleased<Counted>());
    // After this frame the autoreleased references are gone, so the count of 3 shows that the
    // parent alone keeps its children alive.
    h.frames(1);
    EXPECT_EQ(Counted::alive, 3);
    parent->removeFromParent();
    h.frames(1);
    EXPECT_EQ(Counted::alive, 0);
  }
}

// A soak reads it to see that nothing piles up: every node counts, in a
// scene or not, until it is gone.
TEST(NodeTree, TheLiveCountFollowsEveryNodeUntilItGoes) {
  StageHarness h;
  h.frames(1);
  // Taken as a baseline because the harness has nodes of its own; the checks below compare
  // differences only.
  const uint64_t before = Node::liveCount();
  Node* parent = Node::create();
  h.scene()->addChild(parent);
  parent->addChild(Node::create());
  Node* loose = Node::create();
  loose->retain();
  h.frames(1);
  EXPECT_EQ(Node::liveCount(), before + 3);
  parent->removeFromParent();
  h.frames(1);
  EXPECT_EQ(Node::liveCount(), before + 1);
  // Drops the last reference, so the node goes at once and the count is right without another
  // frame.
  loose->release();
  EXPECT_EQ(Node::liveCount(), before);
}

// A node that runs a callback when it enters or leaves the running scene.
struct Meddler : Counted {
  std::function<void()> entered, exited;
  void onEnter() override {
    // The base call comes first, so the callback runs once the node's own entry is done.
    Node::onEnter();
    if (entered) entered();
  }
  void onExit() override {
    Node::onExit();
    if (exited) exited();
  }
};

// A chain of depth nodes, each the only child of the one before.
Node* chainOf(int depth) {
  Node* top = makeAutoreleased<Counted>();
  Node* at = top;
  for (int i = 1; i < depth; ++i) {
    Node* next = makeAutoreleased<Counted>();
    at->addChild(next);
    at = next;
  }
  return top;
}

bool wholeChainRuns(const Node* top) {
  // Follows only the first child at each level, which is enough for a chain built by chainOf.
  for (const Node* n = top; n; n = n->children().empty() ? nullptr : n->children()[0]) {
    if (!n->isRunning()) return false;
  }
  return true;
}

// While a parent walks its children into or out of the scene, a child may
// take siblings away, itself included, and hang a deep new subtree in: the
// walk goes on over the children as they were, skipping the ones taken away
// (they go once the walk lets them go) and missing none of the others.
TEST(NodeTree, EnterAndExitCallbacksMayReshapeTheSiblings) {
  StageHarness h;
  Node* parent = Node::create();
  Node* early = makeAutoreleased<Counted>();
  auto* meddler = makeAutoreleased<Meddler>();
  Node* doomed = makeAutoreleased<Counted>();
  Node* last = makeAutoreleased<Counted>();
  // The cast gives the braced list a single element type; without it the Meddler pointer would
  // stop the loop from compiling.
  for (Node* child : {early, static_cast<Node*>(meddler), doomed, last}) parent->addChild(child);
  Node* deep = nullptr;
  // At this point early has already entered and must be taken out again, doomed has not been
  // reached and must never enter, and last must still get its turn although the list has changed.
  meddler->entered = [&] {
    parent->removeChild(early);
    parent->removeChild(doomed);
    deep = chainOf(200);
    parent->addChild(deep);
  };
  h.scene()->addChild(parent);
  EXPECT_FALSE(early->isRunning());
  EXPECT_FALSE(doomed->isRunning());
  EXPECT_TRUE(last->isRunning());
  EXPECT_TRUE(wholeChainRuns(deep));
  // Four children less early and doomed, plus the new chain: meddler, last and deep.
  ASSERT_EQ(parent->children().size(), 3u);

  meddler->entered = nullptr;
  // The node removes itself while its own stored callback is running, so the walk has to hold it
  // until the call returns.
  meddler->exited = [&] { parent->removeChild(meddler); };
  parent->retain();
  parent->removeFromParent(false);
  EXPECT_FALSE(last->isRunning());
  EXPECT_FALSE(deep->isRunning());
  EXPECT_EQ(parent->children().size(), 2u);
  parent->release();
  h.frames(1);
  // Covers the four first children and the 200 nodes of the chain, including those removed in the
  // middle of a walk.
  EXPECT_EQ(Counted::alive, 0);
}

// The asset tree is the stage's: a stage made inside another starts from the
// outer one's tree and may change its own, and the outer tree is as it was
// once the inner stage goes.
TEST(StageAssets, EachStageHoldsItsTreeAndANewOneStartsFromTheOuter) {
  namespace fs = std::filesystem;
  const fs::path fixtures = fs::weakly_canonical(FLIPSIDE_FIXTURES);
  Stage outer;
  EXPECT_EQ(assets::root(), fs::path("."));
  assets::setRoot(fixtures);
  {
    Stage inner;
    EXPECT_EQ(assets::root(), fixtures);
    assets::setRoot(fixtures / "tmx");
    EXPECT_EQ(assets::root(), fixtures / "tmx");
    EXPECT_TRUE(assets::exists("items.tsx"));
  }
  EXPECT_EQ(assets::root(), fixtures);
  EXPECT_TRUE(assets::exists("tmx/items.tsx"));
}

// With no stage there is no tree to set: one line says so, and paths
// resolve in the working folder as a new stage's would.
TEST(StageAssets, WithoutAStageThereIsNoTreeToSet) {
  testing::LogCapture log;
  assets::setRoot(FLIPSIDE_FIXTURES);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_NE(log.lines[0].text.find("needs a stage"), std::string::npos) << log.lines[0].text;
  EXPECT_EQ(assets::root(), std::filesystem::path("."));
}

}  // namespace
}  // namespace engine
