#pragma once
// The game scene's layer stack: among siblings, a larger z-order draws in front.

namespace z_order {

// Children of the game scene, back to front.
inline constexpr int kBackground = 5;
inline constexpr int kGameLayer = 6;
// The dark overlay while the tutorial pauses the run: behind the buttons and
// the HUD, so that the prompted button stays in sight.
inline constexpr int kOverlayDuringTeach = 7;
inline constexpr int kButtons = 8;
inline constexpr int kHud = 9;
// The dark overlay as made and while the skill pauses the run: in front of the
// buttons, so that nothing can be pressed while the hero effect plays.
inline constexpr int kOverlay = 10;
inline constexpr int kRevivePanel = 11;
inline constexpr int kTutorial = 12;
inline constexpr int kStartPanel = 13;
inline constexpr int kPausePanel = 14;
inline constexpr int kTopLayer = 16;

// Children of the game layer.
inline constexpr int kTrack = 6;
inline constexpr int kRunner = 7;
inline constexpr int kCountdown = 99;

}  // namespace z_order
