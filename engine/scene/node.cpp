#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/services.h"

namespace engine {
namespace {

// Calls visit for each of children as they were on entry, each held alive
// for the walk, so that visit may add, remove or destroy any of them. The
// stack may grow during a visit: entries are read by index, never by address.
template <typename Visit>
void walkHeldChildren(const std::vector<Node*>& children, Visit visit) {
  // The stage's one stack: a nested walk pushes its copy above its caller's
  // and pops it before it returns. A node outlasting its stage walks on a
  // stack of its own.
  std::vector<Node*> own;
  std::vector<Node*>& stack = services().heldChildren ? *services().heldChildren : own;
  size_t base = stack.size();
  for (Node* child : children) {
    child->retain();
    stack.push_back(child);
  }
  size_t end = stack.size();
  for (size_t i = base; i < end; ++i) visit(stack[i]);
  // Popped before released: a release that destroys a node may start a walk of its own.
  while (stack.size() > base) {
    Node* child = stack.back();
    stack.pop_back();
    child->release();
  }
}

}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() { ++live_; }

Node::~Node() {
  --live_;
  if (watcher_) watcher_->nodeDestroyed(*this);
  // The services keep raw pointers; they forget this node before it goes.
  forgetInServices();
  for (Node* child : children_) {
    child->setParent(nullptr);
    child->release();
  }
}

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag() : -1); }

void Node::addChild(Node* child, int zOrder, int tag) {
  // A sprite of a missing file is null: the caller carries on without it.
  if (!child) {
    log::error("engine", "a missing node was added as a child; ignored");
    return;
  }
  if (child == this || child->parent_) return;
  child->retain();
  child->tag_ = tag;
  child->setParent(this);
  insertChild(child, zOrder);
  if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
  child->z_ = z;
  auto at = std::upper_bound(children_.begin(), children_.end(), z,
                             [](int value, const Node* n) { return value < n->z_; });
  children_.insert(at, child);
}

void Node::setZOrder(int z) {
  if (!parent_) {
    z_ = z;
    return;
  }
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_->insertChild(this, z);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  RetainScope keep(child);
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // onExit may have rearranged the children; find the child again.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->setParent(nullptr);
  child->release();
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

Node* Node::childByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::findByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
    if (Node* found = child->findByTag(tag)) return found;
  }
  return nullptr;
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

uint8_t Node::displayedOpacity() const {
  unsigned value = opacity_;
  for (const Node* n = parent_; n; n = n->parent_) value = value * n->opacity_ / 255;
  return static_cast<uint8_t>(value);
}

void Node::composeLocal() const {
  float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
  // Most nodes never turn: a zero angle's sine is the (signed) zero itself.
  float cosr = 1, sinr = radians;
  if (radians != 0) cosr = std::cos(radians), sinr = std::sin(radians);
  Vec2 pivot{anchor_.x * size_.width, anchor_.y * size_.height};
  Transform t;
  t.a = cosr * scaleX_;
  t.b = sinr * scaleX_;
  t.c = -sinr * scaleY_;
  t.d = cosr * scaleY_;
  t.tx = position_.x - (t.a * pivot.x + t.c * pivot.y);
  t.ty = position_.y - (t.b * pivot.x + t.d * pivot.y);
  local_ = t;
  localValid_ = true;
}

Transform Node::worldTransform() const {
  Transform t = localTransform();
  for (const Node* n = parent_; n; n = n->parent_) t = n->localTransform() * t;
  return t;
}

Rect Node::boundingBox() const {
  Transform t = localTransform();
  Vec2 corners[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
                     t.apply({size_.width, size_.height})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

void Node::onEnter() {
  running_ = true;
  if (watcher_) watcher_->nodeEntered(*this);
  // A child's onEnter may add or remove siblings: walk the children as they were.
  walkHeldChildren(children_, [this](Node* child) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  });
}

void Node::onExit() {
  running_ = false;
  if (watcher_) watcher_->nodeExited(*this);
  walkHeldChildren(children_, [this](Node* child) {
    if (child->parent_ == this && child->running_) child->onExit();
  });
}

void Node::forgetInServices() {
  for (NodeFollower* follower : services().followers) {
    if (follower) follower->forgetNode(this);
  }
}

void Node::cleanup() {
  forgetInServices();
  walkHeldChildren(children_, [](Node* child) { child->cleanup(); });
}

void Node::visit(Renderer& renderer, const Transform& parentWorld, uint8_t parentOpacity) {
  if (!visible_) return;
  beforeDrawing();
  Transform world = parentWorld * localTransform();
  auto opacity = static_cast<uint8_t>(unsigned(parentOpacity) * opacity_ / 255);
  size_t i = 0;
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) {
    children_[i]->visit(renderer, world, opacity);
  }
  draw(renderer, world, opacity);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, opacity);
}

}  // namespace engine
