#pragma once
// The node tree: every drawable and every layer is a Node.
//
// A node owns its children (one reference each). Local z-order decides the
// draw order among siblings; ties keep the order in which they were added.
// Position is where the anchor point sits in the parent's space; rotation is
// in degrees, clockwise. Opacity cascades: a node is drawn with the product of
// its own and every ancestor's opacity.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/base/step_time.h"

namespace engine {

class Action;
class Renderer;
class Node;

// A service that keeps raw pointers to nodes (the action runner, the
// scheduler, the input dispatcher): it drops everything of a node that is
// destroyed or cleaned up.
class NodeFollower {
 public:
  virtual ~NodeFollower() = default;
  virtual void forgetNode(const Node* node) = 0;
};

// Follows one node's life in the running scene; the physics module attaches
// bodies this way. A node has at most one watcher and does not own it.
class NodeWatcher {
 public:
  virtual ~NodeWatcher() = default;
  // The node has just joined the running scene (before its children).
  virtual void nodeEntered(Node& node) = 0;
  // The node has just left the running scene (before its children).
  virtual void nodeExited(Node& node) = 0;
  // The node is being destroyed; forget it before returning.
  virtual void nodeDestroyed(Node& node) = 0;
};

class Node : public RefCounted {
 public:
  // A plain, empty node, autoreleased.
  static Node* create();

  Node();
  ~Node() override;
  // Nodes that exist now, in a scene or not: a long run watches it stay flat.
  static uint64_t liveCount() { return live_; }
  // Runs once from create(); false means the node is unusable.
  virtual bool init() { return true; }

  // --- tree ---
  // Adds and retains child; z decides the draw order, ties keep insertion order.
  // A null child is ignored with one log line.
  void addChild(Node* child, int zOrder = 0);
  void addChild(Node* child, int zOrder, int tag);
  // Detaches child; cleanup also stops its actions, timers and listeners.
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  Node* parent() const { return parent_; }
  // Room for n children before adding one allocates.
  void reserveChildren(size_t n) { children_.reserve(n); }
  // Children in draw order.
  const std::vector<Node*>& children() const { return children_; }
  // First child with that tag, or null.
  Node* childByTag(int tag) const;
  // First node with that tag in the whole subtree below this one, depth first.
  Node* findByTag(int tag) const;
  void setZOrder(int z);
  int zOrder() const { return z_; }

  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }

  // --- placement ---
  void setPosition(Vec2 p) { place(position_, p); }
  void setPosition(float x, float y) { place(position_, {x, y}); }
  Vec2 position() const { return position_; }
  void setPositionX(float x) { place(position_.x, x); }
  void setPositionY(float y) { place(position_.y, y); }
  // Anchor as a fraction of the content size, (0.5, 0.5) is the centre.
  void setAnchor(Vec2 a) { place(anchor_, a); }
  Vec2 anchor() const { return anchor_; }
  virtual void setContentSize(Size s) { place(size_, s); }
  Size contentSize() const { return size_; }
  void setScale(float s) {
    place(scaleX_, s);
    place(scaleY_, s);
  }
  void setScaleX(float s) { place(scaleX_, s); }
  void setScaleY(float s) { place(scaleY_, s); }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees) { place(rotation_, degrees); }
  float rotation() const { return rotation_; }

  // --- look ---
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // True when this node and every ancestor are visible.
  bool isVisibleInTree() const;
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t opacity() const { return opacity_; }
  // Own opacity times every ancestor's, 0..255.
  uint8_t displayedOpacity() const;
  virtual void setColor(Color3 c) { color_ = c; }
  Color3 color() const { return color_; }
  // Whether touches may reach this node and what it holds: a widget can be
  // disabled, a plain node cannot.
  virtual bool isEnabled() const { return true; }

  // --- geometry ---
  // Parent space <- node space.
  Transform localTransform() const {
    if (!localValid_) composeLocal();
    return local_;
  }
  // World (scene) space <- node space.
  Transform worldTransform() const;
  Vec2 toWorld(Vec2 local) const { return worldTransform().apply(local); }
  Vec2 toLocal(Vec2 world) const { return worldTransform().inverse().apply(world); }
  // The content rectangle in the parent's space (axis-aligned hull).
  Rect boundingBox() const;

  // --- life in the running scene ---
  // Called when the node joins the running scene (and for its children).
  virtual void onEnter();
  // Called when the node leaves the running scene (and for its children).
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Running and not paused: actions and timers advance, listeners hear.
  bool isActive() const { return running_ && !paused_; }
  // Freezes this node's actions, timers and listeners (not its children's).
  void pause() { paused_ = true; }
  // Lets them continue exactly where they stood.
  void resume() { paused_ = false; }
  void setPaused(bool paused) { paused_ = paused; }
  bool isPaused() const { return paused_; }
  // Stops actions, timers and listeners of this node and its children.
  virtual void cleanup();
  // The one watcher told of this node's entering, exiting and destruction; null for none.
  void setWatcher(NodeWatcher* watcher) { watcher_ = watcher; }
  NodeWatcher* watcher() const { return watcher_; }

  // --- actions (kept by the stage's action runner, engine/action/) ---
  // Runs action on this node; it starts when the node is active.
  Action* run(Action* action);
  void stopActions();
  void stopAction(Action* action);
  void stopTagged(int tag);
  Action* taggedAction(int tag) const;
  size_t actionCount() const;

  // --- timers (kept by the stage's scheduler, engine/time/) ---
  // Calls update(dt) every frame with the frame interval as dt.
  void startUpdates(int priority = 0);
  void stopUpdates();
  // Calls callback(interval) each time a whole interval has passed (seconds).
  // repeat = 0 fires forever, otherwise that many times. Same key replaces.
  void addTimer(const std::string& key, std::function<void(StepTime)> callback, double interval,
                unsigned repeat = 0);
  void addTimerOnce(const std::string& key, std::function<void(StepTime)> callback, double delay);
  void removeTimer(const std::string& key);
  void removeTimers();
  bool hasTimer(const std::string& key) const;
  // Per-frame update, when scheduled.
  virtual void update(StepTime dt) { (void)dt; }

  // --- drawing ---
  // Draws this node alone (not its children) with the given world transform.
  virtual void draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
    (void)renderer, (void)world, (void)opacity;
  }
  // Draws this node and its subtree in z-order.
  void visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity);

  // --- change stamps ---
  // Every change of a node's placement or of its parent takes the next stamp
  // of the process: a node whose stamp, and its ancestors', is no later than
  // one seen before is where it was then.
  uint64_t placedAt() const { return placedAt_; }
  static uint64_t latestPlacement() { return placements_; }

 protected:
  // Called when a shown node is about to be drawn, before its children: a node
  // whose children's looks only matter when drawn brings them up to date here.
  virtual void beforeDrawing() {}

 private:
  static inline uint64_t live_ = 0;  // main thread only, as every node is
  static inline uint64_t placements_ = 0;
  void setParent(Node* parent) {
    parent_ = parent;
    placedAt_ = ++placements_;
  }
  void insertChild(Node* child, int z);
  void forgetInServices();
  void detachChild(size_t index, bool cleanup);
  // The local transform is composed again only after its placement changed:
  // the physics, the bot and the particles ask for it every step.
  template <typename T>
  void place(T& field, const T& value) {
    field = value;
    localValid_ = false;
    placedAt_ = ++placements_;
  }
  void composeLocal() const;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  int z_ = 0;
  int tag_ = -1;
  std::string name_;
  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  bool running_ = false;
  bool paused_ = false;
  uint8_t opacity_ = 255;
  Color3 color_;
  NodeWatcher* watcher_ = nullptr;
  mutable Transform local_;
  mutable bool localValid_ = false;
  uint64_t placedAt_ = ++placements_;
};

}  // namespace engine
