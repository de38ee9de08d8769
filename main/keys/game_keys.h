#pragma once
// The desktop's keys as the game sees them: Space/Up, Down, S and P tap the
// jump-up, jump-down, skill and pause buttons, Enter the start, replay or
// resume button of the screen that is up and R the revive button, each only
// when it is visible and enabled, exactly as a finger would; Escape is the
// phone's back key.

#include <vector>

#include "engine/input/input.h"
#include "engine/stage/stage.h"
#include "engine/ui/ui.h"
#include "launcher/script.h"

namespace flipside {

// The keys that tap the button with that tag, in the order a key cap row
// names them (Space before Up); none for a button no key taps.
std::vector<engine::KeyCode> keysOnButton(int tag);

// The button with that tag in the running scene when a tap would reach it
// (visible, enabled, taking touches), else null.
engine::ui::Widget* liveButton(engine::Stage& stage, int tag);

void pressGameKey(engine::Stage& stage, PendingTaps& taps, engine::KeyCode key);

}  // namespace flipside
