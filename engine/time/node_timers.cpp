// The node's face of the scheduler: a node's updates and timers run on the
// scheduler of the stage that exists now.
#include "engine/base/services.h"
#include "engine/time/scheduler.h"

namespace engine {

void Node::startUpdates(int priority) {
  if (haveStage("an update")) services().scheduler->startUpdates(this, priority);
}

void Node::stopUpdates() {
  if (Scheduler* scheduler = services().scheduler) scheduler->stopUpdates(this);
}

void Node::addTimer(const std::string& key, std::function<void(StepTime)> callback, double interval,
                    unsigned repeat) {
  if (haveStage("a timer")) {
    services().scheduler->addTimer(this, key, std::move(callback), interval, repeat);
  }
}

void Node::addTimerOnce(const std::string& key, std::function<void(StepTime)> callback, double delay) {
  addTimer(key, std::move(callback), delay, 1);
}

void Node::removeTimer(const std::string& key) {
  if (Scheduler* scheduler = services().scheduler) scheduler->removeTimer(this, key);
}

void Node::removeTimers() {
  if (Scheduler* scheduler = services().scheduler) scheduler->removeAll(this);
}

bool Node::hasTimer(const std::string& key) const {
  Scheduler* scheduler = services().scheduler;
  return scheduler && scheduler->hasTimer(this, key);
}

}  // namespace engine
