/*
 * Hands each event straight to the one stored observer, before tell() returns.
 */
#include "scene/run_events.h"

#include <utility>

namespace run_events {
namespace {

// Built on first use, so it is ready whenever setObserver() is called.
std::function<void(const RunEvent&)>& observer() {
  static std::function<void(const RunEvent&)> current;
  return current;
}

}  // namespace

void setObserver(std::function<void(const RunEvent&)> next) { observer() = std::move(next); }

void tell(const RunEvent& event) {
  if (observer()) observer()(event);
}

}  // namespace run_events
