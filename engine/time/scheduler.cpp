#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/base/ref.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
// Steps are fractions of a second that do not add up exactly in binary;
// without this slack a 0.04 s timer could miss its 250th firing in 10 s.
constexpr double kTimeSlack = 1e-9;
}  // namespace

Scheduler& Scheduler::instance() {
  static Scheduler* scheduler = new Scheduler();
  return *scheduler;
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
  for (Update& u : updates_) {
    if (u.target == target && !u.dead) {
      u.priority = priority;
      return;
    }
  }
  Update entry{target, priority, false};
  if (ticking_) {
    updates_.push_back(entry);  // sorted at the next compaction
    needsCompact_ = true;
    return;
  }
  auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                             [](int p, const Update& u) { return p < u.priority; });
  updates_.insert(at, entry);
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (Update& u : updates_) {
    if (u.target == target) u.dead = true;
  }
  needsCompact_ = true;
  if (!ticking_) compact();
}

Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) {
  for (Timer& t : timers_) {
    if (!t.dead && t.target == target && t.key == key) return &t;
  }
  return nullptr;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, double interval,
                         unsigned repeat) {
  if (Timer* existing = findTimer(target, key)) existing->dead = true;
  timers_.push_back({target, key, std::move(callback), std::max(interval, 0.0), 0.0, repeat, false});
  needsCompact_ = true;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (Timer* t = findTimer(target, key)) {
    t->dead = true;
    needsCompact_ = true;
    if (!ticking_) compact();
  }
}

void Scheduler::unscheduleAll(Node* target) {
  for (Timer& t : timers_) {
    if (t.target == target) t.dead = true;
  }
  for (Update& u : updates_) {
    if (u.target == target) u.dead = true;
  }
  needsCompact_ = true;
  if (!ticking_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return const_cast<Scheduler*>(this)->findTimer(target, key) != nullptr;
}

size_t Scheduler::timerCount() const {
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(),
                                           [](const Timer& t) { return !t.dead; }));
}

void Scheduler::tickUpdates(float dt) {
  ++ticking_;
  size_t count = updates_.size();  // updates scheduled during the pass start next step
  for (size_t i = 0; i < count; ++i) {
    Update u = updates_[i];
    if (u.dead || !u.target->isActive()) continue;
    RetainScope keep(u.target);
    u.target->update(dt);
  }
  --ticking_;
  if (needsCompact_ && !ticking_) compact();
}

void Scheduler::tickTimers(float dt) {
  ++ticking_;
  size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    if (timers_[i].dead || !timers_[i].target->isActive()) continue;
    Node* target = timers_[i].target;
    RetainScope keep(target);
    timers_[i].accumulated += dt;
    // Index, not reference: a callback may schedule and grow the vector.
    while (!timers_[i].dead && timers_[i].accumulated + kTimeSlack >= timers_[i].interval &&
           target->isActive()) {
      Timer& t = timers_[i];
      t.accumulated -= t.interval;
      if (t.remaining == 1) t.dead = true;
      if (t.remaining > 1) --t.remaining;
      // Held here while it runs: the timer may be replaced or removed meanwhile.
      Callback callback = std::move(t.callback);
      auto interval = static_cast<float>(t.interval);
      callback(interval);
      if (!timers_[i].dead) timers_[i].callback = std::move(callback);
      if (timers_[i].interval <= 0) break;  // a zero interval fires once per step
    }
  }
  --ticking_;
  if (needsCompact_ && !ticking_) compact();
}

void Scheduler::compact() {
  std::erase_if(updates_, [](const Update& u) { return u.dead; });
  std::stable_sort(updates_.begin(), updates_.end(),
                   [](const Update& a, const Update& b) { return a.priority < b.priority; });
  std::erase_if(timers_, [](const Timer& t) { return t.dead; });
  needsCompact_ = false;
}

void Scheduler::clear() {
  updates_.clear();
  timers_.clear();
  needsCompact_ = false;
}

}  // namespace engine
