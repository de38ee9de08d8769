#pragma once
// The runner's move tuning, shared by the runner and by the tools that plan
// over its moves (the map checker, the autoplay bot), so that they agree.

namespace runner_tuning {

inline constexpr float kJumpUpTime = 0.16f;        // seconds per 100 points of rise
inline constexpr float kFallTime = 0.16f;          // seconds per 100 points of fall
inline constexpr float kJumpHeight = 190.0f;       // rise of the first jump
inline constexpr float kDoubleJumpHeight = 110.0f; // rise of the double jump, from where it starts
inline constexpr float kFlipTime = 0.15f;          // to the underside or back
inline constexpr float kDropInTime = 0.5f;         // from y = 650 to the base position
inline constexpr float kDropInY = 650.0f;
inline constexpr float kRunnerX = 230.0f;          // the runner's fixed screen x
inline constexpr float kTrackTop = 155.0f;         // the track's top surface
inline constexpr float kTrackUnderside = 145.0f;   // the track's underside
// The hero armature's content size; the body boxes come from it (run W/5 x (H - 20),
// jump W/5 x (H/2 - 10)): a 50 x 100 box standing on the track, 50 x 50 in the air.
inline constexpr float kHeroWidth = 250.0f;
inline constexpr float kHeroHeight = 120.0f;
inline constexpr float kScrollSpeed = 384.0f;      // points per second (960 per 2.5 s)

}  // namespace runner_tuning
