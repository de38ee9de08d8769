#pragma once
// Touch and key listeners and the dispatcher that tells them. The dispatcher
// keeps every listener attached to a node, those of other rooms too (the
// physics' contact listeners), and tells each room's kind on its asking.
//
// Touch listeners are attached to a node and hear only while that node is in
// the running scene and not paused. A touch-began goes to the front-most node
// first (the reverse of draw order); a listener that returns true from
// onBegan claims the touch and gets its moves and its end; a swallowing
// claimer hides the touch from the listeners behind it. Listeners may be
// added or removed from inside any callback, their own included.

#include <compare>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/pass_list.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {

struct Touch {
  int id = 0;
  Vec2 location;       // design points, where the finger is now
  Vec2 previous;       // where it was at the last event
  Vec2 startLocation;  // where it went down
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

enum class KeyCode { Back, Space, Up, Down, S, P, Enter, R, Other };

class Listener : public RefCounted {
 public:
  Node* node() const { return node_; }
  bool isRemoved() const { return removed_; }

 private:
  friend class InputDispatcher;
  Node* node_ = nullptr;
  bool removed_ = false;
};

class TouchListener : public Listener {
 public:
  static TouchListener* create();
  bool init() { return true; }
  // Return true to claim the touch.
  std::function<bool(const Touch&)> onBegan;
  std::function<void(const Touch&)> onMoved;
  std::function<void(const Touch&)> onEnded;
  std::function<void(const Touch&)> onCancelled;
  // A claimed touch is not offered to listeners behind this one.
  bool swallow = false;
};

class KeyListener : public Listener {
 public:
  static KeyListener* create();
  bool init() { return true; }
  std::function<void(KeyCode)> onReleased;
};

// Tells the listeners; one belongs to the stage.
class InputDispatcher final : public NodeFollower {
 public:
  InputDispatcher();
  ~InputDispatcher() override;
  InputDispatcher(const InputDispatcher&) = delete;
  InputDispatcher& operator=(const InputDispatcher&) = delete;

  // Attaches listener to node (retained until removed or the node is cleaned up).
  void addListener(Listener* listener, Node* node);
  void removeListener(Listener* listener);
  // Every listener attached to node itself (not its children).
  void removeListenersFor(const Node* node);
  size_t listenerCount(const Node* node) const;

  // Delivers a touch within the scene whose root is given.
  void dispatchTouch(TouchPhase phase, const Touch& touch, Node* sceneRoot);
  void dispatchKeyReleased(KeyCode key);
  // Calls call(listener) for each live listener of type T whose node is
  // active (or merely running, when evenWhenPaused); a listener added
  // meanwhile hears the next event.
  template <typename T, typename Call>
  void tellEach(bool evenWhenPaused, Call call);
  // Forgets every listener and claim (a stage shutting down).
  void clear();
  void forgetNode(const Node* node) override { removeListenersFor(node); }

 private:
  // Which kind of listener an entry holds, found once as it is added: an
  // event then picks out its own kind without a cast per listener.
  enum class Kind : uint8_t { Touch, Key, Other };
  struct Entry {
    Listener* listener;
    bool dead;
    Kind kind;
  };
  static Kind kindOf(Listener* listener);
  template <typename T>
  static constexpr Kind kindOf();
  struct Claim {
    int touchId;
    TouchListener* listener;
  };
  static void letGo(Entry& entry);
  void markRemoved(Entry& entry);
  void sweepWhenIdle();
  void touchBegan(const Touch& touch, Node* sceneRoot);
  void touchGoesOn(TouchPhase phase, const Touch& touch);
  // A node's turns in drawing, kept in drawTurns_[begin, end).
  struct DrawPlace {
    size_t begin, end;
    bool inScene;
  };
  DrawPlace drawPlaceOf(const Node* node, const Node* sceneRoot);
  // Which of two places is drawn later (greater) or first.
  std::strong_ordering drawOrder(const DrawPlace& a, const DrawPlace& b) const;
  void orderFrontMostFirst(std::vector<TouchListener*>& listeners, Node* sceneRoot);
  // places_ as numbers in packed_ that order as they do; false when one does not fit.
  bool packDrawPlaces();

  PassList<Entry> list_;
  std::vector<Claim> claims_;
  // Room kept from one touch to the next, so that a touch allocates nothing.
  // A dispatch nested in a callback takes the room away and finds none.
  std::vector<TouchListener*> candidates_;
  std::vector<Claim> goingOn_;
  std::vector<int> drawTurns_;
  std::vector<DrawPlace> places_;
  std::vector<uint32_t> order_;
  std::vector<uint64_t> packed_;
  std::vector<TouchListener*> ordered_;
};

template <typename T>
constexpr InputDispatcher::Kind InputDispatcher::kindOf() {
  if constexpr (std::is_same_v<T, TouchListener>) return Kind::Touch;
  if constexpr (std::is_same_v<T, KeyListener>) return Kind::Key;
  return Kind::Other;
}

template <typename T, typename Call>
void InputDispatcher::tellEach(bool evenWhenPaused, Call call) {
  list_.beginPass();
  auto& entries = list_.entries();
  size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].dead || entries[i].kind != kindOf<T>()) continue;
    T* l;
    if constexpr (kindOf<T>() == Kind::Other) {
      l = dynamic_cast<T*>(entries[i].listener);
      if (!l) continue;
    } else {
      l = static_cast<T*>(entries[i].listener);
    }
    Node* node = l->node();
    if (!(evenWhenPaused ? node->isRunning() : node->isActive())) continue;
    RetainScope keepNode(node);
    call(*l);
  }
  list_.endPass(letGo);
}

}  // namespace engine
