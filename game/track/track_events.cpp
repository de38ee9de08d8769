/*
 * Keeps one replaceable observer, made on first use, and calls it directly from tell, so the
 * teller waits for it.
 */
#include "track/track_events.h"

#include <utility>

namespace track_events {
namespace {

std::function<void(const TrackEvent&)>& observer() {
  static std::function<void(const TrackEvent&)> current;
  return current;
}

}  // namespace

void setObserver(std::function<void(const TrackEvent&)> next) { observer() = std::move(next); }

void tell(const TrackEvent& event) {
  if (observer()) observer()(event);
}

}  // namespace track_events
