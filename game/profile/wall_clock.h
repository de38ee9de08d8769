#pragma once
// The game's wall clock, in milliseconds of Unix time. The random helpers seed
// from it and the stamina regain counts on it. A windowed run reads the real
// clock; a headless run installs a virtual one that advances with its virtual
// frame clock, so that a script replays exactly.

#include <cstdint>
#include <functional>

namespace wall_clock {

// Where the time comes from; null restores the real clock.
void setSource(std::function<int64_t()> source);
// Milliseconds since the Unix epoch.
int64_t nowMillis();

}  // namespace wall_clock
