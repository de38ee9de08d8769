// The node's face of the scheduler: a node's updates and timers run on the
// scheduler of the stage that exists now.
#include "engine/base/services.h"
#include "engine/time/scheduler.h"

namespace engine {

void Node::scheduleUpdate(int priority) {
  if (haveStage("an update")) services().scheduler->scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
  if (Scheduler* scheduler = services().scheduler) scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> callback, double interval,
                    unsigned repeat) {
  if (haveStage("a timer")) {
    services().scheduler->schedule(this, key, std::move(callback), interval, repeat);
  }
}

void Node::scheduleOnce(const std::string& key, std::function<void(float)> callback, double delay) {
  schedule(key, std::move(callback), delay, 1);
}

void Node::unschedule(const std::string& key) {
  if (Scheduler* scheduler = services().scheduler) scheduler->unschedule(this, key);
}

void Node::unscheduleAll() {
  if (Scheduler* scheduler = services().scheduler) scheduler->unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  Scheduler* scheduler = services().scheduler;
  return scheduler && scheduler->isScheduled(this, key);
}

}  // namespace engine
