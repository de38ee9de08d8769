#include "engine/input/input.h"

#include <algorithm>

namespace engine {
TouchListener* TouchListener::create() { return makeAutoreleased<TouchListener>(); }
KeyListener* KeyListener::create() { return makeAutoreleased<KeyListener>(); }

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

void InputDispatcher::orderFrontMostFirst(std::vector<TouchListener*>& listeners, Node* sceneRoot) {
  // Rank every listener's node by draw order: children with negative z
  // first, then the node, then the rest of its children. A scene has hundreds
  // of nodes and a few listeners, so each node is looked for among them.
  ranks_.assign(listeners.size(), -1);
  int next = 0;
  auto walk = [&](auto&& self, const Node* node) -> void {
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) self(self, children[i]);
    for (size_t k = 0; k < listeners.size(); ++k) {
      if (listeners[k]->node() == node) ranks_[k] = next;
    }
    ++next;
    for (; i < children.size(); ++i) self(self, children[i]);
  };
  if (sceneRoot) walk(walk, sceneRoot);
  // Front-most first, ties in the order the listeners were added: an
  // insertion sort, stable and in place, on a list this short.
  for (size_t i = 1; i < listeners.size(); ++i) {
    TouchListener* listener = listeners[i];
    int rank = ranks_[i];
    size_t j = i;
    for (; j > 0 && ranks_[j - 1] < rank; --j) {
      listeners[j] = listeners[j - 1];
      ranks_[j] = ranks_[j - 1];
    }
    listeners[j] = listener;
    ranks_[j] = rank;
  }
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
