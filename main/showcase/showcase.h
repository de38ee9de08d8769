#pragma once
// The engine showcase's scenes (flipside --demo).

#include "engine/scene/scene.h"

namespace flipside::demo {

// The tag of the first scene's "Next" button, which Space and Up also press.
inline constexpr int kNextButtonTag = 100;
// Seconds of the fade between the two scenes.
inline constexpr float kFadeSeconds = 1.0f;

// Every kind of sprite, a ribbon, a particle burst, text, a button and a
// check box; the button fades to the second scene.
engine::Scene* firstScene();
// A plain scene that fades back to a new first scene after a few seconds.
engine::Scene* secondScene();

}  // namespace flipside::demo
