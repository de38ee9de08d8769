#pragma once
// Per-frame updates and interval timers for nodes.
//
// A timer accumulates the time that passes while its node is active, fires
// each time a whole interval has accumulated (several times in one step when
// the interval is shorter than the step), keeps the remainder, and is handed
// the interval as its dt. A paused or absent node's timers accumulate nothing.
// Callbacks may schedule and unschedule anything, their own timer included.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  // The process-wide scheduler that nodes use; lives until the process ends.
  static Scheduler& instance();

  // target->update(dt) every step; lower priority runs first, ties by order of scheduling.
  void scheduleUpdate(Node* target, int priority);
  void unscheduleUpdate(Node* target);
  // Fires callback(interval) per whole interval (seconds); repeat 0 = forever.
  // Rescheduling an existing key replaces it and restarts its accumulator.
  void schedule(Node* target, const std::string& key, Callback callback, double interval,
                unsigned repeat);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  size_t timerCount() const;

  // One step of the per-frame updates, then of the timers.
  void tickUpdates(float dt);
  void tickTimers(float dt);
  // Forgets everything (a stage shutting down).
  void clear();

 private:
  struct Update {
    Node* target;
    int priority;
    bool dead;
  };
  struct Timer {
    Node* target;
    std::string key;
    Callback callback;
    double interval;
    double accumulated;
    unsigned remaining;  // 0 = forever
    bool dead;
  };
  Timer* findTimer(const Node* target, const std::string& key);
  void compact();

  std::vector<Update> updates_;
  std::vector<Timer> timers_;
  int ticking_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
