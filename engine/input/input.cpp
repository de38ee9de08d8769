#include "engine/input/input.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/node.h"

namespace engine {

TouchListener* TouchListener::create() { return makeAutoreleased<TouchListener>(); }
KeyListener* KeyListener::create() { return makeAutoreleased<KeyListener>(); }
ContactListener* ContactListener::create() { return makeAutoreleased<ContactListener>(); }

InputDispatcher& InputDispatcher::instance() {
  static InputDispatcher* dispatcher = new InputDispatcher();
  return *dispatcher;
}

void InputDispatcher::addListener(Listener* listener, Node* node) {
  if (!listener || !node || listener->node_) return;
  listener->retain();
  listener->node_ = node;
  listener->removed_ = false;
  listeners_.push_back(listener);
}

void InputDispatcher::removeListener(Listener* listener) {
  if (!listener || listener->removed_) return;
  listener->removed_ = true;
  if (!dispatching_) compact();
}

void InputDispatcher::removeListenersFor(const Node* node) {
  bool any = false;
  for (Listener* l : listeners_) {
    if (l->node_ == node && !l->removed_) {
      l->removed_ = true;
      any = true;
    }
  }
  if (any && !dispatching_) compact();
}

size_t InputDispatcher::listenerCount(const Node* node) const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [&](auto* l) {
    return l->node_ == node && !l->removed_;
  }));
}

template <typename T>
std::vector<T*> InputDispatcher::snapshot() const {
  std::vector<T*> out;
  for (Listener* l : listeners_) {
    if (l->removed_) continue;
    if (auto* typed = dynamic_cast<T*>(l)) out.push_back(typed);
  }
  return out;
}

void InputDispatcher::orderFrontMostFirst(std::vector<TouchListener*>& listeners,
                                          Node* sceneRoot) const {
  // Rank every node of the scene by draw order: children with negative z
  // first, then the node, then the rest of its children.
  std::unordered_map<const Node*, int> rank;
  int next = 0;
  auto walk = [&](auto&& self, const Node* node) -> void {
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) self(self, children[i]);
    rank[node] = next++;
    for (; i < children.size(); ++i) self(self, children[i]);
  };
  if (sceneRoot) walk(walk, sceneRoot);
  auto rankOf = [&](const TouchListener* l) {
    auto it = rank.find(l->node());
    return it == rank.end() ? -1 : it->second;
  };
  std::stable_sort(listeners.begin(), listeners.end(),
                   [&](auto* a, auto* b) { return rankOf(a) > rankOf(b); });
}

void InputDispatcher::dispatchTouch(TouchPhase phase, const Touch& touch, Node* sceneRoot) {
  ++dispatching_;
  if (phase == TouchPhase::Began) {
    auto candidates = snapshot<TouchListener>();
    orderFrontMostFirst(candidates, sceneRoot);
    RefList<Listener> held;
    for (TouchListener* l : candidates) held.pushBack(l);
    for (TouchListener* l : candidates) {
      if (l->removed_ || !l->node()->isActive() || !l->onBegan) continue;
      RetainScope keepNode(l->node());
      if (!l->onBegan(touch)) continue;
      claims_.push_back({touch.id, l});
      l->retain();
      if (l->swallow) break;
    }
  } else {
    std::vector<Claim> mine;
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
  }
  --dispatching_;
  if (!dispatching_) compact();
}

template <typename T, typename Call>
void InputDispatcher::tellEach(bool evenWhenPaused, Call call) {
  ++dispatching_;
  auto targets = snapshot<T>();
  RefList<Listener> held;
  for (T* l : targets) held.pushBack(l);
  for (T* l : targets) {
    if (l->removed_) continue;
    Node* node = l->node();
    if (!(evenWhenPaused ? node->isRunning() : node->isActive())) continue;
    RetainScope keepNode(node);
    call(*l);
  }
  --dispatching_;
  if (!dispatching_) compact();
}

void InputDispatcher::dispatchKeyReleased(KeyCode key) {
  tellEach<KeyListener>(false, [key](KeyListener& l) {
    if (l.onReleased) l.onReleased(key);
  });
}

// Contacts reach a paused scene too: the physics world reports them whatever
// its listeners' nodes are doing.
void InputDispatcher::dispatchContactBegin(const Contact& contact) {
  tellEach<ContactListener>(true, [&contact](ContactListener& l) {
    if (l.onBegin) l.onBegin(contact);
  });
}

void InputDispatcher::compact() {
  std::vector<Listener*> gone;
  std::erase_if(listeners_, [&](Listener* l) {
    if (l->removed_) gone.push_back(l);
    return l->removed_;
  });
  for (Listener* l : gone) {
    l->node_ = nullptr;
    l->release();
  }
}

void InputDispatcher::clear() {
  for (const Claim& c : claims_) c.listener->release();
  claims_.clear();
  for (Listener* l : listeners_) l->removed_ = true;
  compact();
}

}  // namespace engine
