#pragma once
// A game controller's buttons as the desktop keys they stand for, so that a
// button taps what its key taps. In a run (its jump button live): A or D-pad
// up jumps (Space), B or D-pad down flips (Down), X fires the skill (S), Start
// pauses (P). Elsewhere A and Start are Enter (start, replay, resume), Y is R
// (revive). Back, and B outside a run, are the back key (Escape).

#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/input.h"
#include "engine/stage/stage.h"

namespace flipside {

// The key the button stands for on the screen that is up, if any.
std::optional<engine::KeyCode> keyForPadButton(engine::Stage& stage,
                                               SDL_GameControllerButton button);

}  // namespace flipside
