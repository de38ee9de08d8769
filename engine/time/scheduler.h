#pragma once
// Per-frame updates and interval timers for nodes; one scheduler belongs to
// the stage.
//
// A timer accumulates the time that passes while its node is active, fires
// each time a whole interval has accumulated (several times in one step when
// the interval is shorter than the step), keeps the remainder, and is handed
// the interval as its dt. A paused or absent node's timers accumulate nothing.
// Callbacks may add and remove anything, their own timer included.

#include <functional>
#include <string>

#include "engine/base/pass_list.h"
#include "engine/base/step_time.h"
#include "engine/scene/node.h"
#include "engine/scene/node_services.h"

namespace engine {

class Scheduler final : public NodeTimers {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // target->update(dt) every step; lower priority runs first, ties by order of scheduling.
  void startUpdates(Node* target, int priority) override;
  void stopUpdates(Node* target) override;
  // Fires callback(interval) per whole interval (seconds); repeat 0 = forever.
  // Rescheduling an existing key replaces it and restarts its accumulator.
  void addTimer(Node* target, const std::string& key, Callback callback, double interval,
                unsigned repeat) override;
  void removeTimer(Node* target, const std::string& key) override;
  void removeAll(const Node* target) override;
  bool hasTimer(const Node* target, const std::string& key) const override;

  // One step of the per-frame updates, then of the timers.
  void tickUpdates(StepTime dt);
  void tickTimers(StepTime dt);
  // Forgets every update and timer (a stage shutting down).
  void clear();
  void forgetNode(const Node* node) override { removeAll(node); }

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
  static constexpr size_t kNoTimer = static_cast<size_t>(-1);
  // The index of the live timer of that key, or kNoTimer.
  size_t findTimer(const Node* target, const std::string& key) const;
  void sweepWhenIdle();
  void sortUpdates();

  // Room for a screenful of items with updates of their own, so that play
  // does not grow the lists.
  PassList<Update> updates_{256};
  PassList<Timer> timers_{64};
  bool updatesUnsorted_ = false;
};

}  // namespace engine
