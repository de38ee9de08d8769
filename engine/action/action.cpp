#include "engine/action/action.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {
namespace {
// Steps of 1/60 s do not add up exactly; a move of 1 s must still end in step 60.
constexpr double kTimeSlack = 1e-6;
}  // namespace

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

float TimedAction::step(float dt) {
  elapsed_ += dt;
  if (elapsed_ + kTimeSlack >= duration_) {
    update(1.0f);
    done_ = true;
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

ActionRunner& ActionRunner::instance() {
  static ActionRunner* manager = new ActionRunner();
  return *manager;
}

void ActionRunner::add(Action* action, Node* target) {
  action->retain();
  entries_.push_back({action, target, false});
}

void ActionRunner::kill(Entry& entry) {
  if (entry.dead) return;
  entry.dead = true;
  if (!entry.action->isDone()) entry.action->stop();
  needsCompact_ = true;
}

void ActionRunner::remove(Action* action) {
  for (Entry& e : entries_) {
    if (e.action == action) kill(e);
  }
  if (!ticking_) compact();
}

void ActionRunner::removeAll(const Node* target) {
  for (Entry& e : entries_) {
    if (e.target == target) kill(e);
  }
  if (!ticking_) compact();
}

void ActionRunner::removeByTag(const Node* target, int tag) {
  for (Entry& e : entries_) {
    if (e.target == target && !e.dead && e.action->tag() == tag) {
      kill(e);
      break;
    }
  }
  if (!ticking_) compact();
}

Action* ActionRunner::byTag(const Node* target, int tag) const {
  for (const Entry& e : entries_) {
    if (e.target == target && !e.dead && e.action->tag() == tag) return e.action;
  }
  return nullptr;
}

size_t ActionRunner::count(const Node* target) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.target == target && !e.dead;
  }));
}

size_t ActionRunner::size() const { return entries_.size(); }

void ActionRunner::tick(float dt) {
  ++ticking_;
  size_t count = entries_.size();  // actions added during the pass start next step
  for (size_t i = 0; i < count; ++i) {
    Entry e = entries_[i];
    if (e.dead || !e.target->isActive()) continue;
    RetainScope keepTarget(e.target);
    RetainScope keepAction(e.action);
    if (!e.action->isStarted()) e.action->start(e.target);
    e.action->step(dt);
    if (e.action->isDone()) kill(entries_[i]);
  }
  --ticking_;
  if (needsCompact_ && !ticking_) compact();
}

void ActionRunner::compact() {
  std::vector<Action*> finished;
  std::erase_if(entries_, [&](const Entry& e) {
    if (e.dead) finished.push_back(e.action);
    return e.dead;
  });
  needsCompact_ = false;
  // Released after the list is consistent: an action's destructor may free
  // call-backs whose captures touch this manager.
  for (Action* a : finished) a->release();
}

void ActionRunner::clear() {
  for (Entry& e : entries_) e.dead = true;
  compact();
}

}  // namespace engine
