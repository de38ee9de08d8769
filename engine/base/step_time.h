#pragma once
// Simulated time. The stage advances in fixed steps; every tick (actions,
// updates, timers, physics, animations) is handed the step's length as a
// StepTime, and sums of steps are kept in double.

namespace engine {

// Seconds of one step, as ticks and the game's update(dt) receive them.
using StepTime = float;

// Steps of 1/60 s do not add up exactly in binary: without a slack a 1 s
// move could end one step late, or a 0.04 s timer miss its 250th firing in
// 10 s. Every "has this much time passed" test of the engine uses this one.
inline constexpr double kTimeSlack = 1e-6;

// True once elapsed seconds have used up length seconds.
inline bool timeUsedUp(double elapsed, double length) { return elapsed + kTimeSlack >= length; }

}  // namespace engine
