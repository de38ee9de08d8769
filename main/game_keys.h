#pragma once
// The desktop's keys as the game sees them: Space/Up, Down, S and P tap the
// jump-up, jump-down, skill and pause buttons when they are visible and
// enabled, exactly as a finger would (Escape, the phone's back key, reaches
// the key listeners through the stage instead).

#include "engine/input/input.h"
#include "engine/stage/stage.h"
#include "script.h"

namespace flipside {

void pressGameKey(engine::Stage& stage, PendingTaps& taps, engine::KeyCode key);

}  // namespace flipside
