/*
 * Steps a physics world and checks which overlaps the contact listener is told of, in what order,
 * and where bodies sit as their nodes move. PhysicsTest runs a PhysicsScene on a Stage of its own;
 * add() hangs a body on a node, stepAndCount() runs one step, and the listener copies each begin
 * into reported. Only begins are told, so an end is read from touchingPairCount(). Body ids rise
 * in the order of creation and expected pairs rely on that, so the order in which a test creates
 * its bodies matters.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/stage/stage.h"

namespace engine {
namespace {

// Ids are copied, since a contact's bodies may be gone by the time a test compares them. The node
// pointers may dangle too: follow them only while the nodes are known to live.
struct Reported {
  uint64_t idA;
  uint64_t idB;
  Node* nodeA;
  Node* nodeB;
};

// size must be positive, as box() gives null otherwise and the setters are called on it at once.
PhysicsBody* maskedBox(Size size, uint32_t category, uint32_t collision, uint32_t contactTest) {
  PhysicsBody* body = PhysicsBody::box(size);
  body->setCategories(category);
  body->setCollidesWith(collision);
  body->setReportsWith(contactTest);
  return body;
}

PhysicsBody* box(Size size) { return maskedBox(size, 1, 1, 1); }

PhysicsBody* edgeBox(Size size) {
  // A border of 1 leaves the middle open: a body wholly inside touches nothing.
  PhysicsBody* body = PhysicsBody::outline(size, 1);
  body->setCategories(1);
  body->setCollidesWith(1);
  body->setReportsWith(1);
  return body;
}

// gtest takes this as the last part of the test's name, so names must be unique within a suite and
// hold only letters, digits and underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

class PhysicsTest : public ::testing::Test {
 public:
  void SetUp() override {
    scene = PhysicsScene::create();
    stage.runFirst(scene);
    listener = ContactListener::create();
    listener->onBegin = [this](const Contact& c) {
      // Recorded before onContact acts, so a begin counts even if the callback then removes its
      // bodies.
      reported.push_back({c.bodyA->id(), c.bodyB->id(), c.nodeA, c.nodeB});
      if (onContact) onContact(c);
      return false;
    };
    Stage::current()->input().addListener(listener, scene);
  }

  // A node whose content is the body's size, centred on centre.
  Node* add(Vec2 centre, PhysicsBody* body, Node* parent = nullptr) {
    Node* node = Node::create();
    node->setContentSize(body->size());
    node->setAnchor({0.5f, 0.5f});
    node->setPosition(centre);
    // The body is set before the node joins the scene, so it enters the world together with its
    // node.
    setPhysicsBody(node, body);
    (parent ? parent : scene)->addChild(node);
    return node;
  }

  size_t stepAndCount() {
    size_t before = reported.size();
    stage.step();
    return reported.size() - before;
  }

  PhysicsWorld& world() { return *scene->physicsWorld(); }

  Stage stage;
  PhysicsScene* scene = nullptr;
  ContactListener* listener = nullptr;
  std::vector<Reported> reported;
  std::function<void(const Contact&)> onContact;
};

TEST(PhysicsBodyShape, FactoriesRefuseSidesAndBordersThatAreNotPositive) {
  Stage stage;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Size size;
    float border;  // 0: a solid box
  };
  const std::vector<Case> refused = {{{0, 10}, 0},   {{10, -1}, 0}, {{nan, 10}, 0}, {{10, inf}, 0},
                                     {{10, 10}, -1}, {{10, 0}, 1},  {{10, 10}, nan}};
  for (const Case& c : refused) {
    PhysicsBody* body =
        c.border == 0 ? PhysicsBody::box(c.size) : PhysicsBody::outline(c.size, c.border);
    EXPECT_EQ(body, nullptr) << c.size.width << "x" << c.size.height << " border " << c.border;
  }
  // Apart from the table, where border 0 stands for a solid box.
  EXPECT_EQ(PhysicsBody::outline({10, 10}, 0), nullptr);
}

TEST(PhysicsBodyShape, AnOutlineIsFourStripsInsideItsRectangle) {
  Stage stage;
  PhysicsBody* outline = PhysicsBody::outline({100, 50}, 2);
  ASSERT_NE(outline, nullptr);
  // The flat strips take the full width; the upright ones fit between them, 50 - 2 * 2 = 46 high,
  // so no corner belongs to two strips.
  std::vector<Rect> expected = {Rect(-50, -25, 100, 2), Rect(-50, 23, 100, 2),
                                Rect(-50, -23, 2, 46), Rect(48, -23, 2, 46)};
  EXPECT_EQ(outline->parts(), expected);
  EXPECT_EQ(outline->border(), 2);

  // A border of half the shorter side or more fills the rectangle.
  PhysicsBody* filled = PhysicsBody::outline({100, 50}, 40);
  // Half of 50 is the most a strip can take: two halves of 25 meet in the middle and nothing is
  // left for upright strips.
  std::vector<Rect> halves = {Rect(-50, -25, 100, 25), Rect(-50, 0, 100, 25)};
  EXPECT_EQ(filled->parts(), halves);

  EXPECT_EQ(PhysicsBody::box({30, 20})->parts(), std::vector<Rect>{Rect(-15, -10, 30, 20)});
}

TEST_F(PhysicsTest, AnOutlineMetAtACornerIsOneBeginForTheBodyPair) {
  Node* item = add({200, 200}, edgeBox({100, 100}));
  Node* runner = add({150, 150}, box({20, 20}));  // over the bottom and the left strip
  // The runner covers 140 to 160 both ways and so meets two strips of one body; begins and pairs
  // are counted by body, not by part.
  EXPECT_EQ(stepAndCount(), 1u);
  EXPECT_EQ(world().touchingPairCount(), 1u);
  ASSERT_EQ(reported.size(), 1u);
  // Node A belongs to the body created first.
  EXPECT_EQ(reported[0].nodeA, item);
  EXPECT_EQ(reported[0].nodeB, runner);
}

TEST_F(PhysicsTest, OverlapIsToldOnceAndAgainOnlyAfterFullSeparation) {
  add({200, 200}, edgeBox({100, 100}));
  Node* runner = add({151, 200}, box({4, 4}));  // on the left strip
  EXPECT_EQ(stepAndCount(), 1u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stepAndCount(), 0u);

  // From the left strip to the top strip in one step: still touching.
  runner->setPosition(200, 249);
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 1u);

  // Inside the outline touches no strip: separated, silently.
  runner->setPosition(200, 200);
  EXPECT_EQ(stepAndCount(), 0u);
  // The listener hears nothing of the end; only the pair count shows it, and it is what lets the
  // next touch begin anew.
  EXPECT_EQ(world().touchingPairCount(), 0u);

  runner->setPosition(249, 200);  // the right strip
  EXPECT_EQ(stepAndCount(), 1u);
}

TEST_F(PhysicsTest, EdgesThatOnlyTouchCountAsTouching) {
  add({100, 100}, box({20, 20}));
  Node* other = add({130, 100}, box({10, 10}));
  EXPECT_EQ(stepAndCount(), 0u);
  // From 125 - 135 to 110 - 120 against a box ending at 110: an overlap of no width counts.
  other->setPositionX(115);  // its left edge on the first box's right edge
  EXPECT_EQ(stepAndCount(), 1u);
}

// A long thin strip turned 45 degrees: its box covers four small boxes near
// its box's corners, but only the two on its diagonal lie on the strip.
TEST_F(PhysicsTest, ATurnedBodyMeetsWhatLiesOnItNotWhatItsBoxCovers) {
  // Turned, the strip reaches about 37 points from (100, 100) on both axes, so its box covers all
  // four small ones, 25 away on each axis.
  Node* strip = add({100, 100}, box({100, 4}));
  strip->setRotation(45);
  std::vector<Node*> corners;
  for (Vec2 at : {Vec2{125, 125}, Vec2{75, 75}, Vec2{125, 75}, Vec2{75, 125}}) {
    corners.push_back(add(at, box({6, 6})));
  }
  ASSERT_EQ(stepAndCount(), 2u);
  std::vector<Vec2> met;
  for (const Reported& r : reported) met.push_back((r.nodeA == strip ? r.nodeB : r.nodeA)->position());
  // (75, 125) and (125, 75) both sum to 200; the other diagonal would give 250 and 150, so this
  // also fixes which way the strip turned.
  EXPECT_EQ(met[0].x + met[0].y, met[1].x + met[1].y) << "the two met lie on one diagonal";
  EXPECT_NE(met[0], met[1]);
}

// A pair is reported when each body's category meets the other's collision mask and at least one
// body's test mask meets the other's category. In TestMatchesOneWayOnly, 2 & 3 and 1 & 3 let the
// two collide, and A's test 1 meets B's category 1, though B tests nothing.
struct MaskCase {
  const char* name;
  uint32_t categoryA, collisionA, testA;
  uint32_t categoryB, collisionB, testB;
  bool reported;
};

void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

class PhysicsMaskTest : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsMaskTest, DecidesWhetherAPairIsReported) {
  const MaskCase& c = GetParam();
  // The two boxes overlap in every case, 90 to 110 against 100 to 120, so the masks alone decide.
  add({100, 100}, maskedBox({20, 20}, c.categoryA, c.collisionA, c.testA));
  add({110, 100}, maskedBox({20, 20}, c.categoryB, c.collisionB, c.testB));
  EXPECT_EQ(stepAndCount(), c.reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, PhysicsMaskTest,
    ::testing::Values(MaskCase{"AllOne", 1, 1, 1, 1, 1, 1, true},
                      MaskCase{"OnlyOneSideTests", 1, 1, 0, 1, 1, 1, true},
                      MaskCase{"NeitherTests", 1, 1, 0, 1, 1, 0, false},
                      MaskCase{"TestMatchesOneWayOnly", 2, 3, 1, 1, 3, 0, true},
                      MaskCase{"TestMatchesNoCategory", 2, 3, 4, 1, 3, 4, false},
                      MaskCase{"CollisionRefusedByA", 1, 0, 1, 1, 1, 1, false},
                      MaskCase{"CollisionRefusedByB", 1, 1, 1, 1, 2, 1, false},
                      MaskCase{"HighBitsCount", 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                               0x80000000u, 0x80000000u, true},
                      MaskCase{"Defaults", PhysicsBody::kAllBits, PhysicsBody::kAllBits, 0,
                               PhysicsBody::kAllBits, PhysicsBody::kAllBits, 0, false}),
    caseName<MaskCase>);

TEST_F(PhysicsTest, ChangingMasksEndsAPairAndAllowingItAgainBeginsIt) {
  PhysicsBody* a = box({20, 20});
  add({100, 100}, a);
  add({110, 100}, box({20, 20}));
  EXPECT_EQ(stepAndCount(), 1u);
  // One side refusing is enough, and the pair ends without a word. The boxes never move, so the
  // begin after the mask is restored comes from the pair having ended.
  a->setCollidesWith(0);
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 0u);
  a->setCollidesWith(1);
  EXPECT_EQ(stepAndCount(), 1u);
}

TEST_F(PhysicsTest, BodyFollowsAMovedNodeAndItsAnchorButNotItsScale) {
  Node* mover = add({100, 100}, box({10, 10}));
  add({300, 100}, box({10, 10}));
  EXPECT_EQ(stepAndCount(), 0u);
  mover->setPosition(292, 100);
  EXPECT_EQ(stepAndCount(), 1u);
  EXPECT_EQ(physicsBodyOf(mover)->position(), Vec2(292, 100));

  // The body sits on the content's centre whatever the anchor.
  Node* corner = Node::create();
  corner->setContentSize({10, 10});
  corner->setPosition(500, 500);
  setPhysicsBody(corner, box({10, 10}));
  scene->addChild(corner);
  // Scaled up threefold it would reach the box at (527, 505); it keeps its size.
  corner->setScale(3);
  add({527, 505}, box({10, 10}));
  EXPECT_EQ(stepAndCount(), 0u);
  // The scale does move the centre: half of 10 * 3 from the corner at 500 gives 515. With its own
  // size of 10 the body ends at 520, short of the other at 522.
  EXPECT_EQ(physicsBodyOf(corner)->position(), Vec2(515, 515));
}

TEST_F(PhysicsTest, BodyFollowsTheWorldTransformThroughAllAncestors) {
  Node* track = Node::create();
  track->setPosition(1000, 0);
  scene->addChild(track);
  Node* holder = Node::create();
  holder->setPosition(0, 100);
  holder->setRotation(90);  // clockwise
  track->addChild(holder);
  Node* item = Node::create();
  item->setContentSize({40, 10});
  item->setPosition(50, 0);  // anchor at the bottom-left corner
  setPhysicsBody(item, box({40, 10}));
  holder->addChild(item);
  add({230, 30}, box({20, 20}));

  stage.step();
  PhysicsBody* body = physicsBodyOf(item);
  // The content's centre lies at (70, 5) in the holder; a quarter turn clockwise makes that (5,
  // -70), and with (1000, 100) added it is (1005, 30), level with the box at (230, 30).
  Vec2 expected = item->toWorld({20, 5});
  EXPECT_NEAR(body->position().x, expected.x, 1e-3);
  EXPECT_NEAR(body->position().y, expected.y, 1e-3);
  EXPECT_NEAR(body->rotation(), 90, 1e-3);

  // Scrolling the grandparent brings the turned item (10 wide, 40 high) over the runner.
  size_t total = 0;
  // The touch comes once the centres are within 5 + 10 = 15 in x. From 1005 at 6.4 a step that is
  // step 119, at about 243.4, well before the limit of 200.
  for (int i = 0; i < 200 && total == 0; ++i) {
    track->setPositionX(track->position().x - 6.4f);
    total += stepAndCount();
  }
  EXPECT_EQ(total, 1u);
  EXPECT_NEAR(body->position().y, 30, 1e-3);
  EXPECT_LE(std::abs(body->position().x - 230), 15.001f);
}

// A body whose node and ancestors keep their places keeps its place in the
// frame without being worked out again; whatever moves, is moved to another
// parent or is off the frame's subtree while the frame moves is placed anew.
TEST_F(PhysicsTest, AKeptPlaceFollowsEveryChangeAboveTheBody) {
  Node* track = Node::create();
  scene->addChild(track);
  // From here on positions are told in the track's space, not the scene's.
  world().setFrame(track);
  Node* holder = Node::create();
  track->addChild(holder);
  Node* other = Node::create();
  other->setPosition(0, 500);
  track->addChild(other);
  Node* item = add({100, 100}, box({20, 20}), holder);
  // A child of the scene and not of the track: it stands still, yet moves in the frame whenever
  // the track does.
  Node* outside = add({300, 100}, box({20, 20}));
  PhysicsBody* body = physicsBodyOf(item);
  PhysicsBody* outsideBody = physicsBodyOf(outside);
  stage.step();
  EXPECT_EQ(body->position(), Vec2(100, 100));
  stage.step();
  EXPECT_EQ(body->position(), Vec2(100, 100)) << "nothing moved";

  holder->setPosition(7, 0);
  stage.step();
  EXPECT_EQ(body->position(), Vec2(107, 100)) << "the holder moved";

  // Removing takes away the parent's reference; this one carries the item over to its new parent.
  RetainScope keep(item);
  item->removeFromParent(false);
  other->addChild(item);
  stage.step();
  EXPECT_EQ(body->position(), Vec2(100, 600)) << "moved to another parent";

  // In the frame the item stays put, while the outside body shifts the other way: 300 - (-50) =
  // 350.
  track->setPosition(-50, 0);
  stage.step();
  EXPECT_EQ(body->position(), Vec2(100, 600)) << "its place in the frame";
  EXPECT_EQ(outsideBody->position(), Vec2(350, 100)) << "off the frame, which moved";
}

// A runner bobbing at a fixed x while a track of items scrolls under it, for
// steps steps; every begin as (step, lower body's index, higher body's).
std::vector<std::tuple<int, int, int>> scrollPastARunner(bool trackFrame, int steps) {
  // A fixture used as a plain object: TestBody() is pure virtual and needs a body, and SetUp() is
  // called by hand as gtest does not run this one.
  struct World : PhysicsTest {
    void TestBody() override {}
  } run;
  run.SetUp();
  Node* track = Node::create();
  run.scene->addChild(track);
  if (trackFrame) run.world().setFrame(track);
  std::vector<PhysicsBody*> bodies;
  for (int i = 0; i < 40; ++i) {
    // Item 1 stands at (345, 160 + 40 * 3) = (345, 280), the place checked at the end.
    Node* item = run.add({300.0f + 45 * i, 160.0f + 40 * static_cast<float>((i * 3) % 5)},
                         i % 4 ? edgeBox({30, 30}) : box({30, 200}), track);
    bodies.push_back(physicsBodyOf(item));
  }
  Node* runner = run.add({230, 185}, box({40, 60}));
  bodies.push_back(physicsBodyOf(runner));
  std::vector<std::tuple<int, int, int>> begins;
  for (int step = 0; step < steps; ++step) {
    track->setPositionX(track->position().x - 6.4f);
    runner->setPositionY(185 + 150 * std::sin(static_cast<float>(step) * 0.05f));
    size_t before = run.reported.size();
    run.stage.step();
    for (size_t r = before; r < run.reported.size(); ++r) {
      // Ids differ from run to run, so a begin is noted by the bodies' places in the list; -1
      // would mean a body this function did not make.
      auto index = [&](uint64_t id) {
        for (size_t i = 0; i < bodies.size(); ++i) {
          if (bodies[i]->id() == id) return static_cast<int>(i);
        }
        return -1;
      };
      begins.emplace_back(step, index(run.reported[r].idA), index(run.reported[r].idB));
    }
  }
  if (trackFrame) {
    // Items keep their place in the track's frame; the runner is what moves there.
    EXPECT_EQ(bodies[1]->position(), Vec2(345, 280));
    // The track has gone 6.4 * steps to the left, so in its frame the runner has gone as far to
    // the right; the margin takes up the rounding of repeated sums.
    EXPECT_NEAR(bodies.back()->position().x, 230 + 6.4f * steps, 0.01f);
  }
  return begins;
}

TEST(PhysicsFrame, TheTracksFrameSeesTheSameContactsAsTheScenes) {
  auto fromScene = scrollPastARunner(false, 300);
  auto fromTrack = scrollPastARunner(true, 300);
  // Two empty lists would be equal too. In 300 steps the track goes 1920 points, so even the last
  // item, starting at 2055, passes the runner at 230.
  EXPECT_GT(fromScene.size(), 10u);
  EXPECT_EQ(fromTrack, fromScene);
}

TEST_F(PhysicsTest, ContactsNeverMoveAnything) {
  Node* a = add({100, 100}, box({40, 40}));
  Node* b = add({110, 105}, edgeBox({40, 40}));
  Node* c = add({100, 100}, box({40, 40}));
  for (int i = 0; i < 60; ++i) stage.step();
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_EQ(a->position(), Vec2(100, 100));
  EXPECT_EQ(b->position(), Vec2(110, 105));
  EXPECT_EQ(c->position(), Vec2(100, 100));
  EXPECT_EQ(physicsBodyOf(a)->position(), Vec2(100, 100));
  EXPECT_EQ(physicsBodyOf(b)->position(), Vec2(110, 105));
  EXPECT_EQ(physicsBodyOf(a)->rotation(), 0);
}

TEST_F(PhysicsTest, PairsBeginningInOneStepAreToldInBodyIdOrder) {
  std::vector<PhysicsBody*> bodies;
  for (int i = 0; i < 4; ++i) bodies.push_back(box({20, 20}));
  // Joining the world in reverse order changes nothing.
  for (int i = 3; i >= 0; --i) add({100.0f + i, 100}, bodies[i]);
  EXPECT_EQ(stepAndCount(), 6u);
  std::vector<std::pair<uint64_t, uint64_t>> expected, told;
  // Four bodies that all overlap make six pairs, sorted by the lower id and then by the higher:
  // (0, 1), (0, 2), (0, 3), (1, 2), (1, 3), (2, 3).
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) expected.emplace_back(bodies[i]->id(), bodies[j]->id());
  }
  for (const Reported& r : reported) told.emplace_back(r.idA, r.idB);
  EXPECT_EQ(told, expected);
}

TEST_F(PhysicsTest, HiddenAndPausedNodesStillReport) {
  Node* hidden = add({100, 100}, box({20, 20}));
  hidden->setVisible(false);
  Node* paused = add({110, 100}, box({20, 20}));
  paused->pause();
  // Unlike touches, contacts do not depend on the node being active; the listener hears them
  // through the scene, which is not paused.
  EXPECT_EQ(stepAndCount(), 1u);
}

TEST_F(PhysicsTest, LeavingTheSceneEndsContactsSilentlyAndReturningBeginsThem) {
  Node* item = add({100, 100}, edgeBox({20, 20}));
  add({110, 100}, box({20, 20}));
  item->retain();
  EXPECT_EQ(stepAndCount(), 1u);
  item->removeFromParent(true);
  EXPECT_EQ(world().bodyCount(), 1u);
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 0u);
  // The body stays with its node, cleanup or not, and comes back with it.
  ASSERT_NE(physicsBodyOf(item), nullptr);
  scene->addChild(item);
  item->release();
  EXPECT_EQ(stepAndCount(), 1u);
}

TEST_F(PhysicsTest, DestroyingANodeTakesItsBodyOut) {
  PhysicsBody* body = box({20, 20});
  body->retain();
  Node* node = add({100, 100}, body);
  add({110, 100}, box({20, 20}));
  stage.step();  // the release pool lets go of the node: the scene holds the last reference
  node->removeFromParent();
  EXPECT_EQ(body->node(), nullptr);
  EXPECT_EQ(body->world(), nullptr);
  EXPECT_EQ(world().bodyCount(), 1u);
  body->release();
}

TEST_F(PhysicsTest, ReplacingABodyEndsItsContactsAndStartsNewOnes) {
  Node* runner = add({100, 100}, box({20, 20}));
  add({115, 100}, edgeBox({20, 20}));
  EXPECT_EQ(stepAndCount(), 1u);

  PhysicsBody* old = physicsBodyOf(runner);
  old->retain();
  PhysicsBody* same = box({20, 20});
  setPhysicsBody(runner, same);
  EXPECT_EQ(old->world(), nullptr);
  EXPECT_EQ(old->node(), nullptr);
  EXPECT_EQ(stepAndCount(), 1u);
  // The runner's first body was older than the outline and so was A; the new one is younger and
  // takes the B side.
  EXPECT_EQ(reported.back().idB, same->id());
  old->release();

  setPhysicsBody(runner, same);  // the body it has already: nothing happens
  EXPECT_EQ(stepAndCount(), 0u);

  setPhysicsBody(runner, box({2, 2}));  // too small to reach the outline
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 0u);

  setPhysicsBody(runner, nullptr);
  EXPECT_EQ(physicsBodyOf(runner), nullptr);
  EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(PhysicsTest, ReshapingABodyEndsItsContactsAndStartsNewOnes) {
  Node* runner = add({100, 100}, box({20, 20}));
  add({115, 100}, edgeBox({20, 20}));
  EXPECT_EQ(stepAndCount(), 1u);
  PhysicsBody* body = physicsBodyOf(runner);
  const uint64_t id = body->id();

  // The same size still starts afresh: the overlap is told again.
  ASSERT_TRUE(body->reshape({20, 20}));
  EXPECT_EQ(physicsBodyOf(runner), body);
  EXPECT_EQ(body->world(), &world());
  EXPECT_EQ(stepAndCount(), 1u);
  // Reshaping keeps the body and its id, so it is still the A side, unlike after a replacement.
  EXPECT_EQ(reported.back().idA, id);
  EXPECT_EQ(world().bodyCount(), 2u);

  ASSERT_TRUE(body->reshape({2, 2}));  // too small to reach the outline
  EXPECT_EQ(body->size(), Size(2, 2));
  EXPECT_EQ(body->parts(), std::vector<Rect>{Rect(-1, -1, 2, 2)});
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 0u);

  ASSERT_TRUE(body->reshape({40, 20}));  // reaches it again
  EXPECT_EQ(stepAndCount(), 1u);
  EXPECT_EQ(stepAndCount(), 0u);
  EXPECT_EQ(world().touchingPairCount(), 1u);
}

TEST(PhysicsBodyShape, ReshapingKeepsTheKindAndRefusesSidesThatAreNotPositive) {
  Stage stage;
  PhysicsBody* outline = PhysicsBody::outline({20, 10}, 2);
  ASSERT_TRUE(outline->reshape({100, 50}));
  std::vector<Rect> expected = {Rect(-50, -25, 100, 2), Rect(-50, 23, 100, 2),
                                Rect(-50, -23, 2, 46), Rect(48, -23, 2, 46)};
  EXPECT_EQ(outline->parts(), expected);
  // The border stays 2 and does not grow with the sides.
  EXPECT_EQ(outline->border(), 2);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Size refused : {Size(0, 10), Size(10, -1), Size(nan, 10)}) {
    // A refusal must change nothing: size and strips stay as the last good call left them.
    EXPECT_FALSE(outline->reshape(refused)) << refused.width << "x" << refused.height;
    EXPECT_EQ(outline->size(), Size(100, 50));
    EXPECT_EQ(outline->parts(), expected);
  }
}

TEST_F(PhysicsTest, ABodyTakenFromAnotherNodeLeavesIt) {
  Node* first = add({100, 100}, box({20, 20}));
  PhysicsBody* body = physicsBodyOf(first);
  Node* second = Node::create();
  scene->addChild(second);
  // A body has one node at a time, so setting it on second takes it from first, and the world
  // still counts it once.
  setPhysicsBody(second, body);
  EXPECT_EQ(physicsBodyOf(first), nullptr);
  EXPECT_EQ(body->node(), second);
  EXPECT_EQ(world().bodyCount(), 1u);
}

TEST_F(PhysicsTest, BodiesOutsideAPhysicsSceneJoinNoWorld) {
  Scene* plain = Scene::create();
  plain->retain();
  plain->onEnter();
  Node* node = Node::create();
  setPhysicsBody(node, box({20, 20}));
  plain->addChild(node);
  EXPECT_EQ(physicsBodyOf(node)->world(), nullptr);
  plain->onExit();
  plain->release();
}

// Two pairs begin in the same step: (a, b) first, then (c, d). The listener
// acts on the first; the second is still told unless one of its bodies went.
struct ListenerCase {
  const char* name;
  std::function<void(PhysicsTest&, Node* a, Node* b, Node* c, Node* d)> act;
  // Counts the first begin itself: 2 means (c, d) was still told, 1 that it was dropped.
  size_t toldInStep;
  size_t toldNextStep;
};

void PrintTo(const ListenerCase& c, std::ostream* out) { *out << c.name; }

class PhysicsListenerTest : public PhysicsTest,
                            public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(PhysicsListenerTest, MayChangeTheWorldFromInsideAContact) {
  Node* a = add({100, 100}, box({20, 20}));
  Node* b = add({110, 100}, edgeBox({20, 20}));
  Node* c = add({400, 100}, box({20, 20}));
  Node* d = add({410, 100}, edgeBox({20, 20}));
  // Without this a case that puts in a new body would act again on each begin that follows, and
  // the steps would never fall quiet.
  bool acted = false;
  onContact = [&](const Contact&) {
    if (acted) return;
    acted = true;
    GetParam().act(*this, a, b, c, d);
  };
  // Held by their parent alone: a node removed in the callback dies in it.
  stage.releasePool().drain();
  EXPECT_EQ(stepAndCount(), GetParam().toldInStep);
  EXPECT_EQ(stepAndCount(), GetParam().toldNextStep);
  // Nothing may be left over from the change: neither a repeated begin nor a late one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stepAndCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Listener, PhysicsListenerTest,
    ::testing::Values(
        ListenerCase{"RemovesItsOwnNode", [](auto&, Node* a, auto...) { a->removeFromParent(); }, 2,
                     0},
        ListenerCase{"RemovesItsOwnNodeWithoutCleanup",
                     [](auto&, auto, Node* b, auto...) { b->removeFromParent(false); }, 2, 0},
        ListenerCase{"RemovesItsOwnBody",
                     [](auto&, Node* a, auto...) { setPhysicsBody(a, nullptr); }, 2, 0},
        ListenerCase{"ReplacesItsOwnBody",
                     [](auto&, Node* a, auto...) {
                       // The new body overlaps b at once but is first met in the next step, hence
                       // 2 and then 1.
                       setPhysicsBody(a, box({20, 20}));
                     },
                     2, 1},
        ListenerCase{"ReshapesItsOwnBody",
                     [](auto&, Node* a, auto...) {
                       physicsBodyOf(a)->reshape({24, 24});
                     },
                     2, 1},
        ListenerCase{"ReshapesTheOtherPairsBody",
                     [](auto&, auto, auto, auto, Node* d) {
                       // The waiting begin of (c, d) is dropped with the old shape, and the new
                       // one begins a step later.
                       physicsBodyOf(d)->reshape({24, 24});
                     },
                     1, 1},
        ListenerCase{"ReplacesItsOwnBodyTwiceAndTheOtherNodesToo",
                     [](auto&, Node* a, Node* b, auto...) {
                       setPhysicsBody(a, box({20, 20}));
                       setPhysicsBody(b, box({20, 20}));
                       // Only the bodies in place at the end of the callback count: three
                       // replacements still give one begin.
                       setPhysicsBody(a, box({20, 20}));
                     },
                     2, 1},
        ListenerCase{"ReplacesTheOtherPairsBodyAndRemovesItsNode",
                     [](auto&, auto, auto, Node* c, Node* d) {
                       setPhysicsBody(d, box({20, 20}));
                       d->removeFromParent();
                       setPhysicsBody(c, box({20, 20}));
                     },
                     1, 0},
        ListenerCase{"RemovesBothOfItsNodes",
                     [](auto&, Node* a, Node* b, auto...) {
                       a->removeFromParent();
                       b->removeFromParent();
                     },
                     2, 0},
        ListenerCase{"RemovesTheOtherPairsNode",
                     [](auto&, auto, auto, Node* c, auto) { c->removeFromParent(); }, 1, 0},
        ListenerCase{"RemovesTheOtherPairsBody",
                     [](auto&, auto, auto, auto, Node* d) { setPhysicsBody(d, nullptr); }, 1, 0},
        ListenerCase{"ReplacesTheOtherPairsBody",
                     [](auto&, auto, auto, auto, Node* d) {
                       setPhysicsBody(d, box({20, 20}));
                     },
                     1, 1},
        ListenerCase{"MovesTheOtherPairsNodeAwayAndBack",
                     [](PhysicsTest& fixture, auto, auto, Node* c, auto) {
                       // The parent holds the only reference, so without this c would be destroyed
                       // on removal. Leaving even for a moment drops the waiting begin, and
                       // returning starts a new one.
                       c->retain();
                       c->removeFromParent();
                       fixture.scene->addChild(c);
                       c->release();
                     },
                     1, 1},
        ListenerCase{
            "ReplacesTheScene",
            [](PhysicsTest& fixture, auto...) { fixture.stage.replace(PhysicsScene::create(), 0); },
            2, 0}),
    caseName<ListenerCase>);

}  // namespace
}  // namespace engine
