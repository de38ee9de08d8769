// The overlap world: a sorted sweep over x. Bodies are kept in groups of one
// category each, every group sorted by the left edges of its bodies' boxes;
// a body that moved looks for partners only in the groups its masks may
// meet, and only along the stretch of x its box covers. Items that never
// pair with one another then never cost each other anything, however
// crowded the map, and bodies that keep their place cost nothing at all.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "engine/base/services.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// Edges closer than this, in points, count as touching: what float rounding
// leaves between two edges laid against each other.
constexpr float kTouchSlack = 3e-4f;

// Body ids, the lower first.
using PairKey = std::pair<uint64_t, uint64_t>;

PairKey keyOf(const PhysicsBody* a, const PhysicsBody* b) {
  return a->id() < b->id() ? PairKey{a->id(), b->id()} : PairKey{b->id(), a->id()};
}

struct Pair {
  PairKey key;
  PhysicsBody* low = nullptr;
  PhysicsBody* high = nullptr;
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
  void add(PhysicsBody* a, PhysicsBody* b) {
    PairKey key = keyOf(a, b);
    auto it = lowerBound(key);
    if (it != pairs_.end() && it->key == key) return;
    PhysicsBody* low = a->id() < b->id() ? a : b;
    pairs_.insert(it, Pair{key, low, low == a ? b : a});
  }
  template <typename Predicate>
  void eraseIf(Predicate predicate) {
    std::erase_if(pairs_, predicate);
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

struct Box {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool meets(const Box& o) const {
    return minX <= o.maxX + kTouchSlack && o.minX <= maxX + kTouchSlack &&
           minY <= o.maxY + kTouchSlack && o.minY <= maxY + kTouchSlack;
  }
};

using Corners = std::array<Vec2, 4>;

// The corners of two convex quadrilaterals overlap, touching included, unless
// an edge's normal of either separates them.
bool separatedAlongEdgesOf(const Corners& a, const Corners& b) {
  for (size_t i = 0; i < 4; ++i) {
    Vec2 edge = a[(i + 1) % 4] - a[i];
    float length = edge.length();
    if (length <= 0) continue;
    Vec2 normal{-edge.y / length, edge.x / length};
    float minA = std::numeric_limits<float>::infinity(), maxA = -minA;
    float minB = minA, maxB = -minA;
    for (const Vec2& p : a) {
      float d = normal.x * p.x + normal.y * p.y;
      minA = std::min(minA, d);
      maxA = std::max(maxA, d);
    }
    for (const Vec2& p : b) {
      float d = normal.x * p.x + normal.y * p.y;
      minB = std::min(minB, d);
      maxB = std::max(maxB, d);
    }
    if (minB > maxA + kTouchSlack || minA > maxB + kTouchSlack) return true;
  }
  return false;
}

bool categoriesMeet(const PhysicsBody& a, const PhysicsBody& b) {
  bool considered =
      (a.categories() & b.collidesWith()) != 0 && (b.categories() & a.collidesWith()) != 0;
  bool tested =
      (a.categories() & b.reportsWith()) != 0 || (b.categories() & a.reportsWith()) != 0;
  return considered && tested;
}

}  // namespace

// Where a body's parts lie in the world's frame, as of its last placement.
struct PhysicsBody::InWorld {
  PhysicsBody* body = nullptr;
  size_t group = 0;
  size_t partCount = 0;
  bool turned = false;
  // Moved, joined or refiltered this step: its pairs are looked at.
  bool active = false;
  Box box;  // around every part
  std::array<Box, 4> partBoxes;
  std::array<Corners, 4> partCorners;

  void place(const PhysicsBody& shape, Vec2 centre, float angle) {
    const std::vector<Rect>& parts = shape.parts();
    partCount = std::min(parts.size(), partBoxes.size());
    turned = angle != 0;
    float c = turned ? std::cos(angle) : 1, s = turned ? std::sin(angle) : 0;
    box = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
           -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < partCount; ++i) {
      const Rect& part = parts[i];
      float hw = part.size.width / 2, hh = part.size.height / 2;
      Vec2 mid{part.midX(), part.midY()};
      const Vec2 local[4] = {{mid.x - hw, mid.y - hh}, {mid.x + hw, mid.y - hh},
                             {mid.x + hw, mid.y + hh}, {mid.x - hw, mid.y + hh}};
      Box& partBox = partBoxes[i];
      partBox = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
      if (turned) {
        for (size_t k = 0; k < 4; ++k) {
          Vec2 p{c * local[k].x - s * local[k].y + centre.x, s * local[k].x + c * local[k].y + centre.y};
          partCorners[i][k] = p;
          partBox.minX = std::min(partBox.minX, p.x);
          partBox.minY = std::min(partBox.minY, p.y);
          partBox.maxX = std::max(partBox.maxX, p.x);
          partBox.maxY = std::max(partBox.maxY, p.y);
        }
      } else {
        // Most bodies never turn: their corners share two xs and two ys, and
        // the box takes the same mins and maxes of them as of all four corners.
        const float left = local[0].x + centre.x, right = local[1].x + centre.x;
        const float bottom = local[0].y + centre.y, top = local[2].y + centre.y;
        partCorners[i] = {Vec2{left, bottom}, Vec2{right, bottom}, Vec2{right, top}, Vec2{left, top}};
        partBox.minX = std::min(std::min(partBox.minX, left), right);
        partBox.minY = std::min(std::min(partBox.minY, bottom), top);
        partBox.maxX = std::max(std::max(partBox.maxX, left), right);
        partBox.maxY = std::max(std::max(partBox.maxY, bottom), top);
      }
      box.minX = std::min(box.minX, partBox.minX);
      box.minY = std::min(box.minY, partBox.minY);
      box.maxX = std::max(box.maxX, partBox.maxX);
      box.maxY = std::max(box.maxY, partBox.maxY);
    }
  }

  bool overlaps(const InWorld& o) const {
    if (!box.meets(o.box)) return false;
    for (size_t i = 0; i < partCount; ++i) {
      for (size_t j = 0; j < o.partCount; ++j) {
        if (!partBoxes[i].meets(o.partBoxes[j])) continue;
        if (!turned && !o.turned) return true;
        if (!separatedAlongEdgesOf(partCorners[i], o.partCorners[j]) &&
            !separatedAlongEdgesOf(o.partCorners[j], partCorners[i])) {
          return true;
        }
      }
    }
    return false;
  }
};

struct PhysicsWorld::State {
  using InWorld = PhysicsBody::InWorld;

  // The bodies of one category, sorted by their boxes' left edges.
  struct Group {
    uint32_t category = 0;
    std::vector<InWorld*> byLeft;
    float widest = 0;  // no box of the group is wider
    bool unsorted = false;
  };

  std::vector<PhysicsBody*> bodies;  // not owned: bodies leave before they die
  std::vector<Group> groups;
  // Every place a body has had, in blocks, for the next body to take: bodies
  // come and go all the time in play, and their places are not allocated again.
  static constexpr size_t kPlacesPerBlock = 512;
  std::vector<std::unique_ptr<InWorld[]>> placeBlocks;
  std::vector<InWorld*> freePlaces;
  PairTable pairs;
  std::vector<PairKey> begun;  // kept for its capacity
  // The bodies looked at this step, in the order of bodies: most keep their place.
  std::vector<PhysicsBody*> active;
  size_t tested = 0;
  // While the listeners are told, bodies that join or leave wait here (one
  // reference each) and the world stays as the sweep left it.
  bool reporting = false;
  std::vector<PhysicsBody*> deferred;
  std::vector<PhysicsBody*> settling;  // the deferred being settled; kept for its capacity

  static InWorld* placeOf(const PhysicsBody* body) { return body->inWorld_; }

  void addPlaceBlock() {
    InWorld* block = placeBlocks.emplace_back(std::make_unique<InWorld[]>(kPlacesPerBlock)).get();
    freePlaces.reserve(placeBlocks.size() * kPlacesPerBlock);
    for (size_t i = kPlacesPerBlock; i > 0; --i) freePlaces.push_back(&block[i - 1]);
  }

  InWorld* takePlace() {
    if (freePlaces.empty()) addPlaceBlock();
    InWorld* place = freePlaces.back();
    freePlaces.pop_back();
    return place;
  }

  Group& groupOf(uint32_t category, size_t& index) {
    for (index = 0; index < groups.size(); ++index) {
      if (groups[index].category == category) return groups[index];
    }
    Group& group = groups.emplace_back();
    group.category = category;
    group.byLeft.reserve(256);
    index = groups.size() - 1;
    return groups.back();
  }

  void join(InWorld* place) {
    size_t index = 0;
    Group& group = groupOf(place->body->categories(), index);
    place->group = index;
    group.byLeft.push_back(place);
    group.widest = std::max(group.widest, place->box.maxX - place->box.minX);
    group.unsorted = true;
  }

  void leave(InWorld* place) {
    std::erase(groups[place->group].byLeft, place);
  }

  // Insertion sort: between two steps only the bodies that moved change
  // places, so the lists are nearly sorted already.
  void sortGroups() {
    for (Group& group : groups) {
      if (!group.unsorted) continue;
      group.unsorted = false;
      std::vector<InWorld*>& list = group.byLeft;
      float widest = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        InWorld* place = list[i];
        widest = std::max(widest, place->box.maxX - place->box.minX);
        size_t j = i;
        for (; j > 0 && list[j - 1]->box.minX > place->box.minX; --j) list[j] = list[j - 1];
        list[j] = place;
      }
      group.widest = widest;
    }
  }

  bool touching(const InWorld& a, const InWorld& b) {
    ++tested;
    return categoriesMeet(*a.body, *b.body) && a.overlaps(b);
  }

  // Pairs that no longer touch end; pairs that begin are noted in body id order.
  void sweep() {
    tested = 0;
    begun.clear();
    pairs.eraseIf([this](const Pair& pair) {
      const InWorld* low = placeOf(pair.low);
      const InWorld* high = placeOf(pair.high);
      return (low->active || high->active) && !touching(*low, *high);
    });
    for (PhysicsBody* body : active) {
      InWorld* a = placeOf(body);
      for (Group& group : groups) {
        if ((group.category & body->collidesWith()) == 0) continue;
        std::vector<InWorld*>& list = group.byLeft;
        auto end = std::upper_bound(
            list.begin(), list.end(), a->box.maxX + kTouchSlack,
            [](float x, const InWorld* place) { return x < place->box.minX; });
        const float reach = a->box.minX - group.widest - kTouchSlack;
        for (auto it = end; it != list.begin();) {
          InWorld* b = *--it;
          if (b->box.minX < reach) break;
          // A pair of two bodies that moved is looked at from the older one.
          if (b == a || (b->active && b->body->id() < body->id())) continue;
          if (!a->box.meets(b->box)) continue;
          PairKey key = keyOf(body, b->body);
          if (pairs.find(key) || !touching(*a, *b)) continue;
          pairs.add(body, b->body);
          begun.push_back(key);
        }
      }
    }
    std::sort(begun.begin(), begun.end());
  }

  // A body still takes part while it is its node's body and the node is in
  // the running scene; a listener may have changed either.
  static bool takesPart(const PhysicsBody* body) {
    Node* node = body->node();
    return !body->leftInPass_ && node && node->isRunning() && physicsBodyOf(node) == body;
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
  // Room for more than a screenful of bodies and the pairs of a busy step,
  // so that play does not grow the lists.
  state_->bodies.reserve(State::kPlacesPerBlock);
  state_->groups.reserve(8);
  state_->addPlaceBlock();
  state_->begun.reserve(64);
  state_->active.reserve(State::kPlacesPerBlock);
  state_->deferred.reserve(64);
  state_->settling.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Nodes normally take their bodies out when they leave the scene; any
  // still here just lose their place.
  for (PhysicsBody* body : state_->bodies) {
    body->world_ = nullptr;
    body->inWorld_ = nullptr;
  }
  if (frame_) frame_->release();
}

void PhysicsWorld::setFrame(Node* frame) {
  if (frame == frame_) return;
  if (frame) frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  for (PhysicsBody* body : state_->bodies) body->placedAt_ = 0;
}

size_t PhysicsWorld::bodyCount() const { return state_->bodies.size(); }

size_t PhysicsWorld::touchingPairCount() const { return state_->pairs.size(); }

size_t PhysicsWorld::testedPairCount() const { return state_->tested; }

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

// Whether the body's node and everything above it up to the frame kept their
// placements since its place was last worked out: it is where it was then.
// Off the frame's subtree the frame's own moves count, so nothing is kept.
bool PhysicsWorld::keptPlace(const PhysicsBody& body) const {
  if (body.placedAt_ == 0) return false;
  const Node* node = body.node();
  for (; node && node != frame_; node = node->parent()) {
    if (node->placedAt() > body.placedAt_) return false;
  }
  return node == frame_;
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
  body->placedAt_ = 0;
  body->wake_ = true;
  PhysicsBody::InWorld* place = state_->takePlace();
  place->body = body;
  place->active = false;
  place->place(*body, centre, angle);
  state_->join(place);
  body->world_ = this;
  body->inWorld_ = place;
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
  PhysicsBody::InWorld* place = body->inWorld_;
  state_->leave(place);
  place->body = nullptr;
  state_->freePlaces.push_back(place);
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

// New masks may end pairs or begin them: the body is looked at in the next
// step as if it had moved, from the group of its category now.
void PhysicsWorld::refilter(PhysicsBody* body) {
  PhysicsBody::InWorld* place = body->inWorld_;
  state_->leave(place);
  state_->join(place);
  body->wake_ = true;
}

// A body that keeps its place and its masks is not looked at: its pairs can
// only change when the other body moves.
void PhysicsWorld::step(StepTime) {
  Transform sceneToFrame = frame_ ? frame_->worldTransform().inverse() : Transform::identity();
  state_->active.clear();
  for (PhysicsBody* body : state_->bodies) {
    Vec2 centre;
    float angle = 0;
    PhysicsBody::InWorld* place = body->inWorld_;
    bool placed = false;
    if (!keptPlace(*body)) {
      placed = placementOf(*body->node(), sceneToFrame, centre, angle);
      body->placedAt_ = Node::latestPlacement();
    }
    if (placed && (centre != body->centre_ || angle != body->angle_)) {
      body->centre_ = centre;
      body->angle_ = angle;
      place->place(*body, centre, angle);
      state_->groups[place->group].unsorted = true;
      place->active = true;
    } else {
      place->active = body->wake_;
    }
    body->wake_ = false;
    if (place->active) state_->active.push_back(body);
  }
  state_->sortGroups();
  state_->sweep();
  state_->report();
  settleDeferred();
}

}  // namespace engine
