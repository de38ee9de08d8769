#pragma once
// Overlap detection between nodes: bodies that follow their nodes and report
// when two of them begin to touch. Nothing is ever pushed, bounced or turned
// by the physics: every body is a sensor placed where its node is, each step.
//
// Sizes and positions are design points. A body is centred on its node's
// content rectangle (so the anchor does not shift it) and turns with the
// node's world rotation.
// The node's scale does not change the body: its size stays as created.
// Edges that only touch count as touching.
//
// A world sees its bodies from a frame: the scene's, or a node's (the track,
// say). Overlaps look the same from any frame that is only moved, never
// turned or scaled, and a body is looked at only when its place in the frame
// changed: a whole track of items scrolling together costs nothing.
//
// A body takes part in a world while its node is in a running PhysicsScene,
// whether the node is visible or paused or not: hiding a node is the game's
// way of marking it collected, and the game decides what a hidden node's
// contact means. Leaving the scene (removal, with or without cleanup) takes
// the body out of the world and ends its contacts without a report; entering
// again starts afresh.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

class PhysicsWorld;

// A solid box or a rectangle outline that reports overlaps. Attached to a
// node with setPhysicsBody; the node then holds one reference to it.
class PhysicsBody : public RefCounted, public NodeWatcher {
 public:
  // Every category bit set.
  static constexpr uint32_t kAllBits = 0xFFFFFFFFu;

  // A solid box of size points, autoreleased; null unless both sides are positive.
  static PhysicsBody* box(Size size);
  // The outline of a size rectangle, autoreleased: four strips border points
  // thick lying inside the rectangle (a border of half the shorter side or
  // more fills it). Null unless both sides and the border are positive.
  static PhysicsBody* outline(Size size, float border);

  ~PhysicsBody() override;
  // Runs once from the factories; border 0 means a solid box.
  bool init(Size size, float border);
  // Gives the body a new size, an outline keeping its border: to the world
  // it is then a new body with the same id, whose contacts end without a
  // report and whose overlaps begin afresh (told again, as for a replaced
  // body). A body that changes shape often (a runner's box at each jump and
  // landing) allocates nothing this way. False, and nothing changes, unless
  // both sides are positive.
  bool reshape(Size size);

  // The categories this body belongs to; all by default.
  void setCategories(uint32_t bits);
  uint32_t categories() const { return category_; }
  // Categories it may overlap with at all: a pair is considered only when
  // each body's category meets the other's collision mask. All by default.
  void setCollidesWith(uint32_t bits);
  uint32_t collidesWith() const { return collision_; }
  // Categories whose contacts are reported: a considered pair is reported
  // when either body's category meets the other's contact-test mask. None by default.
  void setReportsWith(uint32_t bits);
  uint32_t reportsWith() const { return contactTest_; }

  // The size given at creation, points.
  Size size() const { return size_; }
  // The outline's strip width in points; 0 for a solid box.
  float border() const { return border_; }
  // The rectangles the shape is made of, in points around the body's centre:
  // one for a box, up to four for an outline.
  const std::vector<Rect>& parts() const { return parts_; }
  // Creation order, unique in the process; contacts are reported in this order.
  uint64_t id() const { return id_; }
  // The node that holds the body, or null.
  Node* node() const { return node_; }
  // The world the body is in now, or null.
  PhysicsWorld* world() const { return world_; }
  // Where its world last placed it: centre in points of the world's frame
  // (the scene's unless the world has a frame node) and rotation in degrees
  // clockwise. Meaningful only while in a world.
  Vec2 position() const { return centre_; }
  float rotation() const;

 private:
  friend class PhysicsWorld;
  friend void setPhysicsBody(Node* node, PhysicsBody* body);

  void setShape(Size size, float border);
  void attach(Node* node);
  void detach();
  void joinWorldOfScene();
  void nodeEntered(Node& node) override;
  void nodeExited(Node& node) override;
  void nodeDestroyed(Node& node) override;

  uint64_t id_ = 0;
  Size size_;
  float border_ = 0;
  std::vector<Rect> parts_;
  uint32_t category_ = kAllBits;
  uint32_t collision_ = kAllBits;
  uint32_t contactTest_ = 0;
  Node* node_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  // Where its parts lie while in a world; only the world knows what it is.
  struct InWorld;
  InWorld* inWorld_ = nullptr;
  Vec2 centre_;
  float angle_ = 0;  // radians, counter-clockwise
  // The node stamp (Node::latestPlacement) at which a step last worked out its
  // place in the frame; 0 when it must be worked out again.
  uint64_t placedAt_ = 0;
  // The world only looks at pairs with a body that moved: a body that has
  // just joined or changed its masks is looked at in its next step even when
  // it does not move.
  bool wake_ = false;
  // Taken out during a contact pass: its pairs of the pass are not told, and
  // if its node is back by the end it starts afresh.
  bool leftInPass_ = false;
};

// Two bodies that have begun to touch, body A the older, with their nodes.
struct Contact {
  PhysicsBody* bodyA = nullptr;
  PhysicsBody* bodyB = nullptr;
  Node* nodeA = nullptr;
  Node* nodeB = nullptr;
};

// Hears the contacts of the world of the scene its node is in. Attached to
// a node as every listener is (the stage's input dispatcher keeps it), and
// told even while the node is paused.
class ContactListener : public Listener {
 public:
  static ContactListener* create();
  bool init() { return true; }
  // Told once when two bodies start to touch; the answer does not change
  // anything (bodies only report overlaps, nothing is ever pushed).
  std::function<bool(const Contact&)> onBegin;
};

// Gives node the body, replacing any body it had (whose contacts end without
// a report); null removes it. A body taken from another node leaves that one.
void setPhysicsBody(Node* node, PhysicsBody* body);
// The node's body, or null.
PhysicsBody* physicsBodyOf(const Node* node);

// The overlap world of one physics scene, owned by the scene. Bodies join and
// leave by themselves as their nodes enter and exit the scene.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Places every body where its node is now, finds the overlaps, then tells
  // the contact listeners once of every body pair that has begun to touch
  // (once the search is over, ordered by the pair's body ids; body A is the
  // older of the two). A listener may remove nodes, replace bodies or switch
  // scenes: bodies join and leave the world once the contact pass is over, a
  // pair whose body left its node meanwhile is not told, and a body given
  // during the pass has its first contacts in the next step.
  void step(StepTime dt);
  // The node whose frame the bodies are placed in (retained); null for the
  // scene's. Move the frame node, never turn or scale it.
  void setFrame(Node* frame);
  Node* frame() const { return frame_; }
  // Bodies in the world now.
  size_t bodyCount() const;
  // Body pairs that touch now.
  size_t touchingPairCount() const;
  // Body pairs the last step tested for overlap, touching or not: the work
  // of its contact search.
  size_t testedPairCount() const;

 private:
  friend class PhysicsBody;
  struct State;

  void add(PhysicsBody* body);
  void remove(PhysicsBody* body);
  void refilter(PhysicsBody* body);
  void createIn(PhysicsBody* body);
  void destroyIn(PhysicsBody* body);
  bool placementOf(const Node& node, const Transform& sceneToFrame, Vec2& centre,
                   float& angle) const;
  bool keptPlace(const PhysicsBody& body) const;
  void settleDeferred();

  std::unique_ptr<State> state_;
  Node* frame_ = nullptr;
};

// A scene with an overlap world, stepped by the stage after the timers.
class PhysicsScene : public Scene {
 public:
  // An empty scene the size of the design area, autoreleased.
  static PhysicsScene* create();
  PhysicsScene();
  ~PhysicsScene() override;
  PhysicsWorld* physicsWorld() const override { return world_.get(); }
  void stepWorld(StepTime dt) override;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
