// The node's face of the action runner and the scheduler: a node's actions,
// updates and timers run on the services of the stage that exists now.
#include "engine/scene/node_services.h"

#include "engine/base/services.h"

namespace engine {

// Gives back the action it was given even when it was not added, so a non-null result does not
// prove that it runs.
Action* Node::run(Action* action) {
  if (!action || !haveStage("an action")) return action;
  services().actions->add(action, this);
  return action;
}

// Reads the runner pointer itself and does nothing when it is null, as the other stops do; only
// starting an action, update or timer goes through haveStage.
void Node::stopActions() {
  if (NodeActions* runner = services().actions) runner->removeAll(this);
}

// Only the action is handed on, not this node, so the call does not check that the action belongs
// here.
void Node::stopAction(Action* action) {
  if (NodeActions* runner = services().actions) runner->remove(action);
}

void Node::stopTagged(int tag) {
  if (NodeActions* runner = services().actions) runner->removeByTag(this, tag);
}

Action* Node::taggedAction(int tag) const {
  NodeActions* runner = services().actions;
  return runner ? runner->byTag(this, tag) : nullptr;
}

// Without a runner the count is 0, the same answer as for a node with no actions.
size_t Node::actionCount() const {
  NodeActions* runner = services().actions;
  return runner ? runner->count(this) : 0;
}

void Node::startUpdates(int priority) {
  if (haveStage("an update")) services().scheduler->startUpdates(this, priority);
}

void Node::stopUpdates() {
  if (NodeTimers* scheduler = services().scheduler) scheduler->stopUpdates(this);
}

void Node::addTimer(const std::string& key, std::function<void(StepTime)> callback, double interval,
                    unsigned repeat) {
  if (haveStage("a timer")) {
    services().scheduler->addTimer(this, key, std::move(callback), interval, repeat);
  }
}

void Node::addTimerOnce(const std::string& key, std::function<void(StepTime)> callback,
                        double delay) {
  // The delay becomes the interval and the repeat count is 1, because 0 would fire forever. The
  // key is shared with addTimer, so either call replaces the other's timer of that key.
  addTimer(key, std::move(callback), delay, 1);
}

void Node::removeTimer(const std::string& key) {
  if (NodeTimers* scheduler = services().scheduler) scheduler->removeTimer(this, key);
}

void Node::removeTimers() {
  if (NodeTimers* scheduler = services().scheduler) scheduler->removeAll(this);
}

bool Node::hasTimer(const std::string& key) const {
  NodeTimers* scheduler = services().scheduler;
  return scheduler && scheduler->hasTimer(this, key);
}

}  // namespace engine
