#pragma once
// What the track tells an observer (the launcher's trace) as it happens.

#include <functional>

struct TrackEvent {
  enum class Kind {
    Lay,     // a segment laid: value = map number, width = its width in points
    Blast,   // an invincibility blast: value = items blown up
    Bullet,  // an auto-attack shot: value = the target's item type
    Wave,    // an arrow wave announced: value = its arrows
    Launch,  // the announced wave launched
  };
  Kind kind;
  int value = 0;
  int width = 0;
};

namespace track_events {

// The one observer; an empty function removes it.
void setObserver(std::function<void(const TrackEvent&)> observer);
// Tells the observer, if there is one.
void tell(const TrackEvent& event);

}  // namespace track_events
