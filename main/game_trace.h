#pragma once
// What the game's trace says: the state of a run every 0.04 s, and the
// scene switches, sounds, music, saves, host calls and effects as they happen.

#include <nlohmann/json.hpp>

#include "engine/stage/stage.h"
#include "trace.h"

namespace flipside {

// Hooks the game's observers (scene, audio, store, host) to write into trace.
void traceGameEvents(Trace& trace, engine::Stage& stage);
// Stops telling trace; call before it goes.
void stopTracingGameEvents(engine::Stage& stage);

// The state line's fields for the stage as it is now.
nlohmann::ordered_json gameState(engine::Stage& stage);

}  // namespace flipside
