#pragma once
// Timed actions on nodes, their combinations and easings.
//
// An action reads its start values when it first runs. A timed action lands
// exactly on its end value in the step where its time is used up; the time of
// that step left over is handed to what follows in a sequence, so a call-back
// after a move runs in the same step. Zero-length actions finish on their
// first step. Actions on a node that is not active wait.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/pass_list.h"
#include "engine/base/ref.h"
#include "engine/base/step_time.h"
#include "engine/scene/node.h"
#include "engine/scene/node_services.h"

namespace engine {

class Node;

class Action : public RefCounted {
 public:
  // Binds to target and reads start values; called again when a repeat restarts it.
  virtual void start(Node* target);
  // Advances by dt seconds; returns the unused part of dt once the action is done.
  virtual StepTime step(StepTime dt) = 0;
  // Called when the action is removed before it is done.
  virtual void stop() { stopped_ = true; }
  bool isDone() const { return done_; }
  bool isStarted() const { return started_; }
  Node* target() const { return target_; }
  // Seconds; 0 for instant actions, negative for endless ones.
  virtual float duration() const { return 0; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  // Run again (an action kept for reuse): its next step starts it afresh.
  void rewind() { started_ = false; }

 protected:
  Node* target_ = nullptr;
  bool started_ = false;
  bool done_ = false;
  bool stopped_ = false;
  int tag_ = -1;
};

// An action spread over a duration; update(t) sets the state at progress t in 0..1.
class TimedAction : public Action {
 public:
  explicit TimedAction(float duration) : duration_(duration > 0 ? duration : 0) {}
  void start(Node* target) override;
  StepTime step(StepTime dt) override;
  float duration() const override { return duration_; }
  virtual void update(float t) = 0;

 private:
  float duration_;
  double elapsed_ = 0;
};

// Control points of a cubic Bezier curve, relative to the start position.
struct BezierPath {
  Vec2 control1;
  Vec2 control2;
  Vec2 end;
  // The point at progress t in 0..1, relative to the start; exactly end at 1.
  Vec2 at(float t) const;
};

// --- factories: each returns an autoreleased action ---
TimedAction* moveTo(float seconds, Vec2 target);
TimedAction* bezierBy(float seconds, const BezierPath& path);
TimedAction* scaleTo(float seconds, float scale);
TimedAction* scaleTo(float seconds, float scaleX, float scaleY);
TimedAction* fadeTo(float seconds, uint8_t opacity);
TimedAction* fadeOut(float seconds);
TimedAction* rotateBy(float seconds, float degrees);
// Waits; useful inside sequences.
TimedAction* delay(float seconds);
// Runs fn once, instantly.
Action* call(std::function<void()> fn);
// Runs the actions one after the other. In sequence, together and forever a
// null action (a factory that failed) is left out.
Action* sequence(std::initializer_list<Action*> actions);
Action* sequence(const std::vector<Action*>& actions);
// Runs both at once; done when both are.
Action* together(Action* first, Action* second);
// Restarts the action each time it ends, forever; of null, done at once.
Action* forever(Action* action);
// Easings: the same action with its progress reshaped.
TimedAction* sineIn(TimedAction* action);
TimedAction* sineOut(TimedAction* action);
TimedAction* expoOut(TimedAction* action);
TimedAction* bounceOut(TimedAction* action);

namespace easing {
float sineIn(float t);
float sineOut(float t);
float expoOut(float t);
float bounceOut(float t);
}  // namespace easing

// Runs the actions of every node; one belongs to the stage. Nodes are not
// owned: a node's actions go when it is destroyed or cleaned up. Actions are
// owned while they run.
class ActionRunner final : public NodeActions {
 public:
  ActionRunner() = default;
  ~ActionRunner() override;
  ActionRunner(const ActionRunner&) = delete;
  ActionRunner& operator=(const ActionRunner&) = delete;

  void add(Action* action, Node* target) override;
  void remove(Action* action) override;
  void removeAll(const Node* target) override;
  void removeByTag(const Node* target, int tag) override;
  Action* byTag(const Node* target, int tag) const override;
  size_t count(const Node* target) const override;
  // One step of every action whose node is active.
  void tick(StepTime dt);
  // Stops and lets go of every action (a stage shutting down).
  void clear();
  void forgetNode(const Node* node) override { removeAll(node); }

 private:
  struct Entry {
    Action* action;
    Node* target;
    bool dead;
  };
  void kill(Entry& entry);
  void sweepWhenIdle();

  PassList<Entry> list_{256};
};

}  // namespace engine
