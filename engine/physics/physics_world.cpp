// The overlap world: Box2D finds fixture overlaps, we turn them into body
// pair contacts and report the new ones once Box2D has returned.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/services.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr float kMetresPerPoint = 1.0f / kPointsPerMetre;

PhysicsBody* bodyOf(b2Fixture* fixture) {
  return reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

// Body ids, the lower first.
using PairKey = std::pair<uint64_t, uint64_t>;

PairKey keyOf(const PhysicsBody* a, const PhysicsBody* b) {
  return a->id() < b->id() ? PairKey{a->id(), b->id()} : PairKey{b->id(), a->id()};
}

struct Pair {
  PairKey key;
  PhysicsBody* low = nullptr;
  PhysicsBody* high = nullptr;
  int touchingFixtures = 0;
  bool reported = false;
};

// The touching pairs, sorted by key in one block of memory: pairs begin and
// end all the time in play (every coin, every item going by), and a table
// that keeps its room allocates nothing for them once it has grown.
class PairTable {
 public:
  PairTable() { pairs_.reserve(64); }
  Pair* find(const PairKey& key) {
    auto it = lowerBound(key);
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
  }
  // The pair of key, added untouched if it was not there.
  Pair& findOrAdd(const PairKey& key) {
    auto it = lowerBound(key);
    if (it == pairs_.end() || it->key != key) it = pairs_.insert(it, Pair{.key = key});
    return *it;
  }
  void erase(const PairKey& key) {
    auto it = lowerBound(key);
    if (it != pairs_.end() && it->key == key) pairs_.erase(it);
  }
  void eraseBody(uint64_t id) {
    std::erase_if(pairs_, [id](const Pair& p) { return p.key.first == id || p.key.second == id; });
  }
  size_t size() const { return pairs_.size(); }

 private:
  std::vector<Pair>::iterator lowerBound(const PairKey& key) {
    return std::lower_bound(pairs_.begin(), pairs_.end(), key,
                            [](const Pair& p, const PairKey& k) { return p.key < k; });
  }
  std::vector<Pair> pairs_;
};

}  // namespace

struct PhysicsWorld::State : b2ContactListener, b2ContactFilter {
  // A body's place in Box2D, which its header knows by no Box2D name.
  static b2Body* b2Of(const PhysicsBody* body) { return reinterpret_cast<b2Body*>(body->inWorld_); }
  static PhysicsBody::InWorld* inWorldOf(b2Body* b2) {
    return reinterpret_cast<PhysicsBody::InWorld*>(b2);
  }

  b2World world{b2Vec2(0, 0)};
  std::vector<PhysicsBody*> bodies;  // not owned: bodies leave before they die
  PairTable pairs;
  std::vector<PairKey> changed;  // pairs whose fixture count moved during Box2D's step
  std::vector<PairKey> begun;    // kept for its capacity
  bool stepping = false;
  // While the listeners are told, bodies that join or leave wait here (one
  // reference each) and the world stays as Box2D left it.
  bool reporting = false;
  std::vector<PhysicsBody*> deferred;
  std::vector<PhysicsBody*> settling;  // the deferred being settled; kept for its capacity

  // Box2D asks this for every pair of fixtures whose boxes meet. Pairs that
  // could never be reported are not worth tracking.
  bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
    const PhysicsBody* a = bodyOf(fixtureA);
    const PhysicsBody* b = bodyOf(fixtureB);
    if (!a || !b) return false;  // the warm-up's stand-ins
    bool considered =
        (a->categories() & b->collidesWith()) != 0 && (b->categories() & a->collidesWith()) != 0;
    bool tested =
        (a->categories() & b->reportsWith()) != 0 || (b->categories() & a->reportsWith()) != 0;
    return considered && tested;
  }

  // Only counting happens inside Box2D's callbacks; listeners are told later.
  void BeginContact(b2Contact* contact) override {
    PhysicsBody* a = bodyOf(contact->GetFixtureA());
    PhysicsBody* b = bodyOf(contact->GetFixtureB());
    PairKey key = keyOf(a, b);
    Pair& pair = pairs.findOrAdd(key);
    if (!pair.low) {
      pair.low = a->id() < b->id() ? a : b;
      pair.high = pair.low == a ? b : a;
    }
    ++pair.touchingFixtures;
    changed.push_back(key);
  }

  // Outside a step this is a body being taken out; remove() forgets its pairs.
  void EndContact(b2Contact* contact) override {
    if (!stepping) return;
    PairKey key = keyOf(bodyOf(contact->GetFixtureA()), bodyOf(contact->GetFixtureB()));
    Pair* pair = pairs.find(key);
    if (!pair) return;
    --pair->touchingFixtures;
    changed.push_back(key);
  }

  // A pair is new when it touches after the step and had not been reported;
  // a pair whose fixtures all separated is forgotten. Judging only after the
  // step means a body sliding from one strip of an outline to the next in a
  // single step is not mistaken for a separation.
  void settleChangedPairs() {
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    begun.clear();
    for (const PairKey& key : changed) {
      Pair* pair = pairs.find(key);
      if (!pair) continue;
      if (pair->touchingFixtures <= 0) {
        pairs.erase(key);
      } else if (!pair->reported) {
        pair->reported = true;
        begun.push_back(key);
      }
    }
    changed.clear();
  }

  // A body still takes part while it is its node's body and the node is in
  // the running scene; a listener may have changed either.
  static bool takesPart(const PhysicsBody* body) {
    Node* node = body->node();
    return !body->leftInPass_ && node && node->isRunning() && physicsBodyOf(node) == body;
  }

  // Box2D's own step times itself with two reads of the system clock and
  // has nothing else for bodies that are never pushed: its contact manager's
  // two passes are the whole of an overlap step (pairs for the boxes that
  // moved, then the overlap test of every pair with an awake body).
  void findOverlaps() {
    auto& contacts = const_cast<b2ContactManager&>(world.GetContactManager());
    stepping = true;
    contacts.FindNewContacts();
    contacts.Collide();
    stepping = false;
  }

  // The pairs stay in the table while the listeners run: bodies only join and
  // leave once every pair of the pass has been told or skipped.
  void report() {
    reporting = true;
    for (const PairKey& key : begun) {
      const Pair* pair = pairs.find(key);
      if (!pair) continue;
      PhysicsBody* a = pair->low;
      PhysicsBody* b = pair->high;
      if (!takesPart(a) || !takesPart(b)) continue;
      Node* nodeA = a->node();
      Node* nodeB = b->node();
      RetainScope keepA(a), keepB(b), keepNodeA(nodeA), keepNodeB(nodeB);
      if (InputDispatcher* input = services().input) {
        // Contacts reach a paused scene too: the world reports them whatever
        // its listeners' nodes are doing.
        Contact contact{a, b, nodeA, nodeB};
        input->tellEach<ContactListener>(true, [&contact](ContactListener& l) {
          if (l.onBegin) l.onBegin(contact);
        });
      }
    }
    reporting = false;
  }
};

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {
  // Room for a screenful of bodies and the pairs of a busy step, so that play
  // does not grow the lists.
  state_->bodies.reserve(256);
  state_->changed.reserve(64);
  state_->begun.reserve(64);
  state_->deferred.reserve(64);
  state_->settling.reserve(64);
  state_->world.SetAllowSleeping(false);
  state_->world.SetContactListener(state_.get());
  state_->world.SetContactFilter(state_.get());
  warmUp();
}

// Box2D keeps its pools (bodies, fixtures, tree nodes, the pair buffer) once
// they have grown: a crowd of stand-in bodies, met once and taken away,
// grows them to more than a screenful of items needs, so that the items
// coming and going in play allocate nothing.
void PhysicsWorld::warmUp() {
  constexpr int kStandIns = 512;
  b2World& world = state_->world;
  std::vector<b2Body*> standIns;
  standIns.reserve(kStandIns);
  b2PolygonShape shape;
  shape.SetAsBox(1, 1);
  b2FixtureDef fixture;
  fixture.shape = &shape;
  fixture.isSensor = true;
  fixture.density = 0;
  for (int i = 0; i < kStandIns; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(static_cast<float>(i % 32) * 0.5f, static_cast<float>(i / 32) * 0.5f);
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&fixture);
    standIns.push_back(body);
  }
  state_->findOverlaps();
  for (b2Body* body : standIns) world.DestroyBody(body);
}

PhysicsWorld::~PhysicsWorld() {
  // Nodes normally take their bodies out when they leave the scene; any
  // still here just lose their place.
  for (PhysicsBody* body : state_->bodies) {
    body->world_ = nullptr;
    body->inWorld_ = nullptr;
  }
  state_->world.SetContactListener(nullptr);
  if (frame_) frame_->release();
}

void PhysicsWorld::setFrame(Node* frame) {
  if (frame == frame_) return;
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
}

size_t PhysicsWorld::bodyCount() const { return state_->bodies.size(); }

size_t PhysicsWorld::touchingPairCount() const { return state_->pairs.size(); }

size_t PhysicsWorld::testedPairCount() const {
  return static_cast<size_t>(state_->world.GetContactCount());
}

// The node's content centre and rotation in the frame; false when the node's
// transform is not finite (its body then stays where it was). Below the frame
// node the local transforms are composed up to it, so that what moves with
// the frame keeps exactly the same place in it.
bool PhysicsWorld::placementOf(const Node& node, const Transform& sceneToFrame, Vec2& centre,
                               float& angle) const {
  Transform t = node.localTransform();
  const Node* above = node.parent();
  for (; above && above != frame_; above = above->parent()) t = above->localTransform() * t;
  if (frame_ && above != frame_) t = sceneToFrame * t;
  Size s = node.contentSize();
  centre = t.apply({s.width / 2, s.height / 2});
  // Most bodies never turn, and an unturned angle is the (signed) zero itself.
  angle = t.b == 0 && t.a > 0 ? t.b : std::atan2(t.b, t.a);
  return std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(angle);
}

void PhysicsWorld::add(PhysicsBody* body) {
  if (state_->reporting) {
    body->retain();
    state_->deferred.push_back(body);
    return;
  }
  createIn(body);
}

void PhysicsWorld::createIn(PhysicsBody* body) {
  Transform sceneToFrame = frame_ ? frame_->worldTransform().inverse() : Transform::identity();
  Vec2 centre;
  float angle = 0;
  if (!placementOf(*body->node(), sceneToFrame, centre, angle)) {
    centre = {};
    angle = 0;
  }
  body->centre_ = centre;
  body->angle_ = angle;
  body->wake_ = true;

  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(centre.x * kMetresPerPoint, centre.y * kMetresPerPoint);
  def.angle = angle;
  def.gravityScale = 0;
  def.fixedRotation = true;
  // We decide when a body sleeps (when it has not moved), not Box2D.
  def.allowSleep = false;
  def.userData.pointer = reinterpret_cast<uintptr_t>(body);
  b2Body* b2 = state_->world.CreateBody(&def);

  for (const Rect& part : body->parts()) {
    b2PolygonShape shape;
    shape.SetAsBox(part.size.width / 2 * kMetresPerPoint, part.size.height / 2 * kMetresPerPoint,
                   b2Vec2(part.midX() * kMetresPerPoint, part.midY() * kMetresPerPoint), 0);
    // No skin: sensors are never pushed apart, so the shape can be exact.
    shape.m_radius = 0;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.isSensor = true;
    // Sensors have no use for mass; density 0 also spares Box2D computing it.
    fixture.density = 0;
    b2->CreateFixture(&fixture);
  }
  body->world_ = this;
  body->inWorld_ = State::inWorldOf(b2);
  state_->bodies.push_back(body);
}

void PhysicsWorld::remove(PhysicsBody* body) {
  if (body->world_ != this) return;
  if (state_->reporting) {
    body->retain();
    body->leftInPass_ = true;
    state_->deferred.push_back(body);
    return;
  }
  destroyIn(body);
}

void PhysicsWorld::destroyIn(PhysicsBody* body) {
  state_->world.DestroyBody(State::b2Of(body));
  state_->pairs.eraseBody(body->id());
  std::erase(state_->bodies, body);
  body->world_ = nullptr;
  body->inWorld_ = nullptr;
}

// After the pass each body that joined or left during it is where its node
// says now, whatever happened to it in between (replaced twice, removed and
// added back, destroyed).
void PhysicsWorld::settleDeferred() {
  std::vector<PhysicsBody*>& deferred = state_->settling;
  deferred.swap(state_->deferred);
  for (PhysicsBody* body : deferred) {
    Node* node = body->node();
    bool wanted = node && node->isRunning() && physicsBodyOf(node) == body;
    if (wanted) {
      Node* root = node;
      while (root->parent()) root = root->parent();
      auto* scene = dynamic_cast<Scene*>(root);
      wanted = scene && scene->physicsWorld() == this;
    }
    if (body->world_ == this && (body->leftInPass_ || !wanted)) destroyIn(body);
    body->leftInPass_ = false;
    if (wanted && body->world_ != this) createIn(body);
  }
  for (PhysicsBody* body : deferred) body->release();
  deferred.clear();
}

void PhysicsWorld::refilter(PhysicsBody* body) {
  b2Body* b2 = State::b2Of(body);
  for (b2Fixture* f = b2->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
  // Refilter queues the fixtures for new pairs, but Box2D only looks for new
  // pairs after a body has been placed; place it where it is.
  b2->SetTransform(b2->GetPosition(), b2->GetAngle());
  body->wake_ = true;
}

// A body that keeps its place sleeps: Box2D then spends nothing on it, and a
// pair is still looked at while one of its bodies is awake. Sensors do not
// wake one another, so a sleeping body stays asleep until it moves.
void PhysicsWorld::step(StepTime) {
  Transform sceneToFrame = frame_ ? frame_->worldTransform().inverse() : Transform::identity();
  for (PhysicsBody* body : state_->bodies) {
    Vec2 centre;
    float angle = 0;
    b2Body* b2 = State::b2Of(body);
    bool placed = placementOf(*body->node(), sceneToFrame, centre, angle);
    if (placed && (centre != body->centre_ || angle != body->angle_)) {
      body->centre_ = centre;
      body->angle_ = angle;
      b2->SetTransform(b2Vec2(centre.x * kMetresPerPoint, centre.y * kMetresPerPoint), angle);
      b2->SetAwake(true);
    } else {
      b2->SetAwake(body->wake_);
    }
    body->wake_ = false;
  }
  state_->findOverlaps();
  state_->settleChangedPairs();
  state_->report();
  settleDeferred();
}

}  // namespace engine
