// Bodies: their shapes, masks and attachment to nodes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/physics/physics.h"

namespace engine {
namespace {

uint64_t nextBodyId = 1;

bool positive(float value) { return std::isfinite(value) && value > 0; }

// Four strips inside the rectangle: top and bottom span the whole width, the
// sides fill the height between them, so no two strips overlap. Written into
// parts, whose room is reused.
void outlineParts(Size size, float border, std::vector<Rect>& parts) {
  float w = size.width, h = size.height;
  float b = std::min(border, std::min(w, h) / 2);
  parts.clear();
  parts.reserve(4);
  parts.emplace_back(-w / 2, -h / 2, w, b);
  parts.emplace_back(-w / 2, h / 2 - b, w, b);
  float sideHeight = h - 2 * b;
  if (sideHeight > 0) {
    parts.emplace_back(-w / 2, -h / 2 + b, b, sideHeight);
    parts.emplace_back(w / 2 - b, -h / 2 + b, b, sideHeight);
  }
}

}  // namespace

ContactListener* ContactListener::create() { return makeAutoreleased<ContactListener>(); }

PhysicsBody* PhysicsBody::box(Size size) { return makeAutoreleased<PhysicsBody>(size, 0.0f); }

PhysicsBody* PhysicsBody::outline(Size size, float border) {
  if (!positive(border)) return nullptr;
  return makeAutoreleased<PhysicsBody>(size, border);
}

bool PhysicsBody::init(Size size, float border) {
  if (!positive(size.width) || !positive(size.height)) return false;
  id_ = nextBodyId++;
  setShape(size, border);
  return true;
}

bool PhysicsBody::reshape(Size size) {
  if (!positive(size.width) || !positive(size.height)) return false;
  // Leaving the node and coming back takes the body out of its world and
  // into it again, with the deferral a contact pass needs.
  Node* node = node_;
  RetainScope keep(this);
  if (node) detach();
  setShape(size, border_);
  if (node) attach(node);
  return true;
}

void PhysicsBody::setShape(Size size, float border) {
  size_ = size;
  border_ = border;
  if (border > 0) {
    outlineParts(size, border, parts_);
  } else {
    parts_.assign(1, Rect(-size.width / 2, -size.height / 2, size.width, size.height));
  }
}

PhysicsBody::~PhysicsBody() {
  // An attached body holds itself, so it only dies detached; stay safe anyway.
  if (world_) world_->destroyIn(this);
}

void PhysicsBody::setCategories(uint32_t bits) {
  category_ = bits;
  if (world_) world_->refilter(this);
}

void PhysicsBody::setCollidesWith(uint32_t bits) {
  collision_ = bits;
  if (world_) world_->refilter(this);
}

void PhysicsBody::setReportsWith(uint32_t bits) {
  contactTest_ = bits;
  if (world_) world_->refilter(this);
}

float PhysicsBody::rotation() const { return -angle_ * 180.0f / std::numbers::pi_v<float>; }

// The node's reference to its body is this one, taken on attach and given
// back on detach, because the node only knows its watcher by a raw pointer.
void PhysicsBody::attach(Node* node) {
  retain();
  node_ = node;
  node->setWatcher(this);
  if (node->isRunning()) joinWorldOfScene();
}

void PhysicsBody::detach() {
  if (world_) world_->remove(this);
  if (node_ && node_->watcher() == this) node_->setWatcher(nullptr);
  node_ = nullptr;
  release();
}

void PhysicsBody::joinWorldOfScene() {
  Node* root = node_;
  while (root->parent()) root = root->parent();
  auto* scene = dynamic_cast<Scene*>(root);
  PhysicsWorld* world = scene ? scene->physicsWorld() : nullptr;
  if (world && world != world_) {
    if (world_) world_->remove(this);
    world->add(this);
  }
}

void PhysicsBody::nodeEntered(Node&) { joinWorldOfScene(); }

void PhysicsBody::nodeExited(Node&) {
  if (world_) world_->remove(this);
}

void PhysicsBody::nodeDestroyed(Node&) {
  if (world_) world_->remove(this);
  node_ = nullptr;
  release();
}

void setPhysicsBody(Node* node, PhysicsBody* body) {
  if (!node) return;
  PhysicsBody* old = physicsBodyOf(node);
  if (old == body) return;
  RetainScope keep(body);
  if (old) old->detach();
  if (!body) return;
  if (body->node_) body->detach();
  body->attach(node);
}

PhysicsBody* physicsBodyOf(const Node* node) {
  return node ? dynamic_cast<PhysicsBody*>(node->watcher()) : nullptr;
}

}  // namespace engine
