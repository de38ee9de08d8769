/*
 * Answers each time query from the installed source, checked afresh on every call, and falls back
 * to gettimeofday, cut to whole milliseconds, while that source is empty.
 */
#include "profile/wall_clock.h"

#include <sys/time.h>

#include <utility>

namespace wall_clock {
namespace {

std::function<int64_t()>& source() {
  static std::function<int64_t()> current;
  return current;
}

int64_t realMillis() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

}  // namespace

void setSource(std::function<int64_t()> next) { source() = std::move(next); }

int64_t nowMillis() { return source() ? source()() : realMillis(); }

}  // namespace wall_clock
