#pragma once
// What a run tells an observer (the launcher's trace) as it happens.

#include <functional>

struct RunEvent {
  enum class Kind {
    Contact,  // the runner met an item and a rule acted: itemType, rule
    Die,      // the death fall began
    Revive,   // a revive was taken
    Replay,   // a new run was set up
    Start,    // the track set off
    Pause,    // the run is held: rule names what holds it ("panel", "teach", "skill")
    Resume,   // that hold ended: rule as for Pause
  };
  Kind kind;
  int itemType = 0;
  const char* rule = "";
};

namespace run_events {

// The one observer; an empty function removes it.
void setObserver(std::function<void(const RunEvent&)> observer);
// Tells the observer, if there is one.
void tell(const RunEvent& event);

}  // namespace run_events
