#pragma once
// The faces of the stage's services that a node asks for its actions and its
// timers. The action runner (engine/action/) and the scheduler (engine/time/)
// take these faces on; a node reaches them through the services and so needs
// neither to be built or linked.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/base/step_time.h"
#include "engine/scene/node.h"

namespace engine {

class Action;

class NodeActions : public NodeFollower {
 public:
  virtual void add(Action* action, Node* target) = 0;
  virtual void remove(Action* action) = 0;
  virtual void removeAll(const Node* target) = 0;
  virtual void removeByTag(const Node* target, int tag) = 0;
  virtual Action* byTag(const Node* target, int tag) const = 0;
  virtual size_t count(const Node* target) const = 0;
};

class NodeTimers : public NodeFollower {
 public:
  using Callback = std::function<void(StepTime)>;

  virtual void startUpdates(Node* target, int priority) = 0;
  virtual void stopUpdates(Node* target) = 0;
  virtual void addTimer(Node* target, const std::string& key, Callback callback, double interval,
                        unsigned repeat) = 0;
  virtual void removeTimer(Node* target, const std::string& key) = 0;
  virtual void removeAll(const Node* target) = 0;
  virtual bool hasTimer(const Node* target, const std::string& key) const = 0;
};

}  // namespace engine
