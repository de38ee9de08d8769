/*
 * Runs actions on nodes as time advances. The tick starts an action that has not started, steps it
 * and kills its entry once it is done; a timed action turns elapsed time into progress for
 * update(). An entry holds one reference, taken in add() and given back by a sweep after the entry
 * is marked dead, so killing and releasing are separate steps.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace engine {

void Action::start(Node* target) {
  target_ = target;
  started_ = true;
  done_ = false;
  stopped_ = false;
}

void TimedAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

StepTime TimedAction::step(StepTime dt) {
  elapsed_ += dt;
  if (timeUsedUp(elapsed_, duration_)) {
    update(1.0f);
    done_ = true;
    // With a duration of 1 and elapsed_ at 1.25, the caller gets 0.25 back; the max keeps the
    // result from going below zero.
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

ActionRunner::~ActionRunner() { clear(); }

void ActionRunner::add(Action* action, Node* target) {
  action->retain();
  // An action kept and run again, once done or stopped, starts from its start.
  action->rewind();
  list_.entries().push_back({action, target, false});
}

void ActionRunner::kill(Entry& entry) {
  if (entry.dead) return;
  // Marked before stop() runs, so a stop() that removes the same action again finds it dead.
  list_.markDead(entry);
  if (!entry.action->isDone()) entry.action->stop();
}

// Released after the list is consistent: an action's destructor may free
// call-backs whose captures touch this runner.
void ActionRunner::sweepWhenIdle() {
  list_.sweepWhenIdle([](Entry& e) { e.action->release(); });
}

void ActionRunner::remove(Action* action) {
  for (Entry& e : list_.entries()) {
    if (e.action == action) kill(e);
  }
  sweepWhenIdle();
}

void ActionRunner::removeAll(const Node* target) {
  for (Entry& e : list_.entries()) {
    if (e.target == target) kill(e);
  }
  sweepWhenIdle();
}

void ActionRunner::removeByTag(const Node* target, int tag) {
  for (Entry& e : list_.entries()) {
    if (e.target == target && !e.dead && e.action->tag() == tag) {
      kill(e);
      // Only the first live match goes; others with the same tag keep running.
      break;
    }
  }
  sweepWhenIdle();
}

Action* ActionRunner::byTag(const Node* target, int tag) const {
  for (const Entry& e : list_.entries()) {
    if (e.target == target && !e.dead && e.action->tag() == tag) return e.action;
  }
  return nullptr;
}

size_t ActionRunner::count(const Node* target) const {
  const auto& entries = list_.entries();
  return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.target == target && !e.dead;
  }));
}

void ActionRunner::tick(StepTime dt) {
  // Actions added during the pass start next step.
  list_.pass(
      [&](size_t i) {
        // Copied, and looked up by index again below, because a step may add actions and so move
        // the entries in memory.
        Entry e = list_.entries()[i];
        RetainScope keepAction(e.action);
        if (!e.action->isStarted()) e.action->start(e.target);
        e.action->step(dt);
        if (e.action->isDone()) kill(list_.entries()[i]);
      },
      [](Entry& e) { e.action->release(); });
}

void ActionRunner::clear() {
  for (Entry& e : list_.entries()) kill(e);
  sweepWhenIdle();
}

}  // namespace engine
