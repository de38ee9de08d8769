#pragma once
// How an arrow of a wave flies: what the track launches, and what the
// autoplay bot expects once it has seen a wave's countdown.

namespace arrow_flight {

// Launched this far (its countdown's x) beyond the screen's right edge, at
// its countdown's height; then it flies this far past the left edge, in track
// points, in this long.
inline constexpr float kScreenWidth = 960;
inline constexpr float kOvershoot = 1000;
inline constexpr float kFlightSeconds = 2.3f;
// Its own speed along the track, points per second (the track's scroll adds to it on screen).
inline constexpr float kSpeed = -(kScreenWidth + kOvershoot) / kFlightSeconds;
inline constexpr const char* kPicture = "jiantou";
// A wave's arrows are drawn from these ranges: how far beyond the edge they
// start, and the height of the picture's corner (its body's bottom edge).
inline constexpr int kNearest = 300;
inline constexpr int kFarthest = 700;
inline constexpr int kLowest = 200;
inline constexpr int kHighest = 400;
// A wave has one arrow at least and this many at most.
inline constexpr int kMostPerWave = 3;

}  // namespace arrow_flight
