#pragma once
// The track's timed powers and arrows add each tick's dt to a timer and end
// when it reaches its length.

namespace timers {

// The invincibility is locked this long after a blast.
inline constexpr double kWudiLock = 0.2;
// The skill, the auto-move and the speed-up each last this long.
inline constexpr float kPowerSeconds = 10.0f;
// Run time between arrow waves, and from a wave's announcement to its launch.
inline constexpr double kArrowInterval = 40.0;
inline constexpr double kArrowDelay = 3.0;

// "Reaches" is greater or equal; a tick's dt is 0.04 s rounded to a float,
// a hair short, and 250 of them still make 10 s.
inline bool reached(double timer, double length) { return timer + 1e-4 >= length; }

}  // namespace timers
