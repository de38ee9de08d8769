/*
 * Runs node updates in priority order and timers by accumulated time, from two lists that
 * callbacks may change while they are being walked. Removal therefore marks an entry dead and
 * leaves the erasing to a sweep once the list is idle. New entries made during a pass are
 * appended, and updatesUnsorted_ records that the update list needs sorting afterwards. Entries
 * hold plain Node pointers, so a node's entries must be removed before the node goes away.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/base/ref.h"

namespace engine {
namespace {
auto byPriority = [](const auto& a, const auto& b) { return a.priority < b.priority; };
auto nothing = [](auto&) {};
}  // namespace

void Scheduler::startUpdates(Node* target, int priority) {
  auto& updates = updates_.entries();
  // A target has at most one live update: scheduling it again changes the priority in place.
  // During a pass the sort is put off, and tickUpdates does it at the end.
  for (Update& u : updates) {
    if (u.target == target && !u.dead) {
      u.priority = priority;
      updatesUnsorted_ = true;
      sortUpdates();
      return;
    }
  }
  Update entry{target, priority, false};
  if (updates_.passing()) {
    updates.push_back(entry);  // sorted once the pass is over
    updatesUnsorted_ = true;
    return;
  }
  // upper_bound lands after equal priorities, which keeps ties in scheduling order: a new 1 among
  // 0, 1, 1, 2 goes in just before the 2.
  auto at = std::upper_bound(updates.begin(), updates.end(), entry, byPriority);
  updates.insert(at, entry);
}

void Scheduler::stopUpdates(Node* target) {
  for (Update& u : updates_.entries()) {
    if (u.target == target) updates_.markDead(u);
  }
  sweepWhenIdle();
}

// Dead entries are skipped because a replaced timer can still sit in the list beside its successor
// with the same key.
size_t Scheduler::findTimer(const Node* target, const std::string& key) const {
  const auto& timers = timers_.entries();
  for (size_t i = 0; i < timers.size(); ++i) {
    if (!timers[i].dead && timers[i].target == target && timers[i].key == key) return i;
  }
  return kNoTimer;
}

void Scheduler::addTimer(Node* target, const std::string& key, Callback callback, double interval,
                         unsigned repeat) {
  // The old entry is marked dead rather than overwritten. If its callback is the one running now,
  // tickTimers would otherwise put that callback back over the new one.
  if (size_t i = findTimer(target, key); i != kNoTimer) timers_.markDead(timers_.entries()[i]);
  timers_.entries().push_back(
      {target, key, std::move(callback), std::max(interval, 0.0), 0.0, repeat, false});
  sweepWhenIdle();
}

void Scheduler::removeTimer(Node* target, const std::string& key) {
  if (size_t i = findTimer(target, key); i != kNoTimer) {
    timers_.markDead(timers_.entries()[i]);
    sweepWhenIdle();
  }
}

void Scheduler::removeAll(const Node* target) {
  for (Timer& t : timers_.entries()) {
    if (t.target == target) timers_.markDead(t);
  }
  for (Update& u : updates_.entries()) {
    if (u.target == target) updates_.markDead(u);
  }
  sweepWhenIdle();
}

void Scheduler::clear() {
  for (Timer& t : timers_.entries()) timers_.markDead(t);
  for (Update& u : updates_.entries()) updates_.markDead(u);
  sweepWhenIdle();
}

bool Scheduler::hasTimer(const Node* target, const std::string& key) const {
  return findTimer(target, key) != kNoTimer;
}

void Scheduler::sweepWhenIdle() {
  updates_.sweepWhenIdle(nothing);
  timers_.sweepWhenIdle(nothing);
  sortUpdates();
}

// Updates scheduled during a pass were appended; put them in their place.
// An insertion sort keeps ties in scheduling order and allocates nothing.
void Scheduler::sortUpdates() {
  // During a pass the flag stays set, so the call after the pass still sorts.
  if (!updatesUnsorted_ || updates_.passing()) return;
  updatesUnsorted_ = false;
  auto& updates = updates_.entries();
  for (size_t i = 1; i < updates.size(); ++i) {
    for (size_t j = i; j > 0 && byPriority(updates[j], updates[j - 1]); --j) {
      std::swap(updates[j], updates[j - 1]);
    }
  }
}

void Scheduler::tickUpdates(StepTime dt) {
  // Updates scheduled during the pass start next step.
  updates_.pass([&](size_t i) { updates_.entries()[i].target->update(dt); }, nothing);
  sortUpdates();
}

// One step may fire a timer several times: with an interval of 0.5 and 1.2 accumulated, it fires
// at 1.2 and at 0.7, then keeps 0.2 for later steps.
void Scheduler::tickTimers(StepTime dt) {
  auto& timers = timers_.entries();
  timers_.pass(
      [&](size_t i) {
        Node* target = timers[i].target;
        timers[i].accumulated += dt;
        // Index, not reference: a callback may schedule and grow the vector.
        while (!timers[i].dead && timeUsedUp(timers[i].accumulated, timers[i].interval) &&
               target->isActive()) {
          Timer& t = timers[i];
          t.accumulated -= t.interval;
          // The last firing kills the timer before its callback runs, so the callback can add the
          // same key again as a new timer. A repeat of 3 counts 3, 2, 1, dead; 0 matches neither
          // test and goes on forever.
          if (t.remaining == 1) timers_.markDead(t);
          if (t.remaining > 1) --t.remaining;
          // Held here while it runs: the timer may be replaced or removed meanwhile.
          Callback callback = std::move(t.callback);
          // Copied before the call, since t may dangle once the callback has grown the vector.
          auto interval = static_cast<StepTime>(t.interval);
          callback(interval);
          // A timer that died in its own callback does not get it back. The loop condition also
          // tests dead first, so a target removed by the callback is not touched again.
          if (!timers[i].dead) timers[i].callback = std::move(callback);
          // Subtracting a zero interval never lowers the accumulated time, so without this break
          // the loop could spin forever.
          if (timers[i].interval <= 0) break;  // a zero interval fires once per step
        }
      },
      nothing);
}

}  // namespace engine
