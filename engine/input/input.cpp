#include "engine/input/input.h"

#include <algorithm>
#include <compare>
#include <type_traits>

namespace engine {
TouchListener* TouchListener::create() { return makeAutoreleased<TouchListener>(); }
KeyListener* KeyListener::create() { return makeAutoreleased<KeyListener>(); }

// Room for a run's listeners (86) and their draw places, so that the first
// touches of play do not grow the lists a touch is sorted in.
InputDispatcher::InputDispatcher() {
  constexpr size_t kListeners = 128, kTurnsEach = 16, kTouches = 8;
  candidates_.reserve(kListeners);
  ordered_.reserve(kListeners);
  places_.reserve(kListeners);
  order_.reserve(kListeners);
  packed_.reserve(kListeners);
  drawTurns_.reserve(kListeners * kTurnsEach);
  claims_.reserve(kTouches);
  goingOn_.reserve(kTouches);
}

InputDispatcher::~InputDispatcher() { clear(); }

void InputDispatcher::clear() {
  for (const Claim& c : claims_) c.listener->release();
  claims_.clear();
  for (Entry& e : list_.entries()) markRemoved(e);
  sweepWhenIdle();
}

void InputDispatcher::addListener(Listener* listener, Node* node) {
  if (!listener || !node || listener->node_) return;
  listener->retain();
  listener->node_ = node;
  listener->removed_ = false;
  list_.entries().push_back({listener, false, kindOf(listener)});
}

InputDispatcher::Kind InputDispatcher::kindOf(Listener* listener) {
  if (dynamic_cast<TouchListener*>(listener)) return Kind::Touch;
  if (dynamic_cast<KeyListener*>(listener)) return Kind::Key;
  return Kind::Other;
}

// A listener is let go only once the list is consistent again.
void InputDispatcher::letGo(Entry& entry) {
  entry.listener->node_ = nullptr;
  entry.listener->release();
}

void InputDispatcher::markRemoved(Entry& entry) {
  entry.listener->removed_ = true;
  list_.markDead(entry);
}

void InputDispatcher::sweepWhenIdle() { list_.sweepWhenIdle(letGo); }

void InputDispatcher::removeListener(Listener* listener) {
  if (!listener || listener->removed_) return;
  for (Entry& e : list_.entries()) {
    if (e.listener == listener && !e.dead) markRemoved(e);
  }
  sweepWhenIdle();
}

void InputDispatcher::removeListenersFor(const Node* node) {
  for (Entry& e : list_.entries()) {
    if (e.listener->node_ == node && !e.dead) markRemoved(e);
  }
  sweepWhenIdle();
}

size_t InputDispatcher::listenerCount(const Node* node) const {
  const auto& entries = list_.entries();
  return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.listener->node_ == node && !e.dead;
  }));
}

// Where a node comes in the scene's drawing, as the turns taken from the scene
// root down to it: at each level a child's turn among its siblings, the parent
// taking its own turn after its children of negative z. Two such paths
// compared turn by turn order their nodes as drawing does, and finding them
// climbs from each listener's node instead of walking the whole scene.
InputDispatcher::DrawPlace InputDispatcher::drawPlaceOf(const Node* node, const Node* sceneRoot) {
  // Children are kept in z order: the negative ones are found by halving.
  const auto& children = node->children();
  auto ownTurn = std::partition_point(children.begin(), children.end(),
                                      [](const Node* c) { return c->zOrder() < 0; }) -
                 children.begin();
  DrawPlace place{drawTurns_.size(), 0, false};
  drawTurns_.push_back(static_cast<int>(ownTurn));
  const Node* n = node;
  for (; n != sceneRoot && n->parent(); n = n->parent()) {
    const auto& siblings = n->parent()->children();
    auto index = std::find(siblings.begin(), siblings.end(), n) - siblings.begin();
    drawTurns_.push_back(static_cast<int>(n->zOrder() < 0 ? index : index + 1));
  }
  place.end = drawTurns_.size();
  place.inScene = sceneRoot && n == sceneRoot;
  std::reverse(drawTurns_.begin() + static_cast<std::ptrdiff_t>(place.begin), drawTurns_.end());
  return place;
}

std::strong_ordering InputDispatcher::drawOrder(const DrawPlace& a, const DrawPlace& b) const {
  if (!a.inScene || !b.inScene) return a.inScene <=> b.inScene;
  auto turns = drawTurns_.begin();
  return std::lexicographical_compare_three_way(
      turns + static_cast<std::ptrdiff_t>(a.begin), turns + static_cast<std::ptrdiff_t>(a.end),
      turns + static_cast<std::ptrdiff_t>(b.begin), turns + static_cast<std::ptrdiff_t>(b.end));
}

// A scene's listeners sit a few levels deep among a few hundred siblings at
// most: each turn plus one in a byte of its own, the first turn highest and
// zeros after the last, the numbers order as the paths do (a path before
// its own continuations), and a node outside the scene, as 0, behind all.
bool InputDispatcher::packDrawPlaces() {
  constexpr size_t kTurnsPacked = 8;
  constexpr int kLargestTurn = 254;
  packed_.clear();
  for (const DrawPlace& place : places_) {
    uint64_t key = 0;
    if (place.inScene) {
      if (place.end - place.begin > kTurnsPacked) return false;
      int shift = 56;
      for (size_t i = place.begin; i < place.end; ++i, shift -= 8) {
        if (drawTurns_[i] > kLargestTurn) return false;
        key |= static_cast<uint64_t>(drawTurns_[i] + 1) << shift;
      }
    }
    packed_.push_back(key);
  }
  return true;
}

void InputDispatcher::orderFrontMostFirst(std::vector<TouchListener*>& listeners, Node* sceneRoot) {
  drawTurns_.clear();
  places_.clear();
  order_.clear();
  for (TouchListener* l : listeners) {
    order_.push_back(static_cast<uint32_t>(places_.size()));
    places_.push_back(drawPlaceOf(l->node(), sceneRoot));
  }
  // Front-most first, ties in the order the listeners were added (a node
  // outside the scene behind all).
  if (packDrawPlaces()) {
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
      return packed_[a] != packed_[b] ? packed_[a] > packed_[b] : a < b;
    });
  } else {
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
      std::strong_ordering order = drawOrder(places_[a], places_[b]);
      return order != 0 ? order > 0 : a < b;
    });
  }
  ordered_.clear();
  for (uint32_t i : order_) ordered_.push_back(listeners[i]);
  listeners.swap(ordered_);
}

// The listeners are held by the list for the whole pass (removal only marks
// them), so the candidates stay alive while they are asked.
void InputDispatcher::touchBegan(const Touch& touch, Node* sceneRoot) {
  std::vector<TouchListener*> candidates = std::move(candidates_);
  candidates.clear();
  for (const Entry& e : list_.entries()) {
    if (e.dead) continue;
    if (e.kind == Kind::Touch) candidates.push_back(static_cast<TouchListener*>(e.listener));
  }
  orderFrontMostFirst(candidates, sceneRoot);
  for (TouchListener* l : candidates) {
    if (l->removed_ || !l->node()->isActive() || !l->onBegan) continue;
    RetainScope keepNode(l->node());
    if (!l->onBegan(touch)) continue;
    claims_.push_back({touch.id, l});
    l->retain();
    if (l->swallow) break;
  }
  candidates_ = std::move(candidates);
}

void InputDispatcher::touchGoesOn(TouchPhase phase, const Touch& touch) {
  // Taken out first: a callback may start new claims (a nested dispatch).
  std::vector<Claim> mine = std::move(goingOn_);
  mine.clear();
  for (const Claim& c : claims_) {
    if (c.touchId == touch.id) mine.push_back(c);
  }
  bool finished = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  if (finished) {
    std::erase_if(claims_, [&](const Claim& c) { return c.touchId == touch.id; });
  }
  for (const Claim& c : mine) {
    TouchListener* l = c.listener;
    if (!l->removed_ && l->node()->isRunning()) {
      RetainScope keepNode(l->node());
      auto& callback = phase == TouchPhase::Moved   ? l->onMoved
                       : phase == TouchPhase::Ended ? l->onEnded
                                                    : l->onCancelled;
      if (callback) callback(touch);
    }
    if (finished) l->release();
  }
  goingOn_ = std::move(mine);
}

void InputDispatcher::dispatchTouch(TouchPhase phase, const Touch& touch, Node* sceneRoot) {
  list_.beginPass();
  if (phase == TouchPhase::Began) {
    touchBegan(touch, sceneRoot);
  } else {
    touchGoesOn(phase, touch);
  }
  list_.endPass(letGo);
}

void InputDispatcher::dispatchKeyReleased(KeyCode key) {
  tellEach<KeyListener>(false, [key](KeyListener& l) {
    if (l.onReleased) l.onReleased(key);
  });
}

}  // namespace engine
