#pragma once
// Touch, key and contact listeners and the dispatcher that tells them.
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
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/pass_list.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {

class PhysicsBody;

struct Touch {
  int id = 0;
  Vec2 location;       // design points, where the finger is now
  Vec2 previous;       // where it was at the last event
  Vec2 startLocation;  // where it went down
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

enum class KeyCode { Back, Space, Up, Down, S, P, Enter, R, Other };

struct Contact {
  PhysicsBody* bodyA = nullptr;
  PhysicsBody* bodyB = nullptr;
  Node* nodeA = nullptr;
  Node* nodeB = nullptr;
};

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

class ContactListener : public Listener {
 public:
  static ContactListener* create();
  bool init() { return true; }
  // Told once when two bodies start to touch; the answer does not change
  // anything (bodies only report overlaps, nothing is ever pushed).
  std::function<bool(const Contact&)> onBegin;
};

// Tells the listeners; one belongs to the stage.
class InputDispatcher final : public NodeFollower {
 public:
  InputDispatcher() = default;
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
  void dispatchContactBegin(const Contact& contact);
  // Forgets every listener and claim (a stage shutting down).
  void clear();
  void forgetNode(const Node* node) override { removeListenersFor(node); }

 private:
  // Which kind of listener an entry holds, found once as it is added: an
  // event then picks out its own kind without a cast per listener.
  enum class Kind : uint8_t { Touch, Key, Contact, Other };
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
  // Calls call(listener) for each live listener of type T whose node is active
  // (or merely running, when evenWhenPaused).
  template <typename T, typename Call>
  void tellEach(bool evenWhenPaused, Call call);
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

  PassList<Entry> list_;
  std::vector<Claim> claims_;
  // Room kept from one touch to the next, so that a touch allocates nothing.
  // A dispatch nested in a callback takes the room away and finds none.
  std::vector<TouchListener*> candidates_;
  std::vector<Claim> goingOn_;
  std::vector<int> drawTurns_;
  std::vector<DrawPlace> places_;
  std::vector<uint32_t> order_;
  std::vector<TouchListener*> ordered_;
};

}  // namespace engine
