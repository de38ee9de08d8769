#pragma once
// Runs a game that starts the way a phone starts it: a C-linkage start hook
// creates the application object, then the launcher plays the host's part.

#include "launcher/game_entry.h"

namespace flipside {

// The host's classes as the game names them, for the launcher's stand-ins of
// its static methods (callGameExit ends the run, showMoreGame logs the request).
struct HostClasses {
  const char* activityClass;   // holds callGameExit
  const char* moreGamesClass;  // holds showMoreGame
};

// Registers the stand-ins, calls startHook(null, null) and the application's
// launched(); the returned hooks forward minimise and restore to it. When no
// application appears or launched() fails, says so and asks the run to end.
GameHooks startApp(void (*startHook)(void*, void*), const HostClasses& host, engine::Stage& stage,
                   const LaunchContext& context);

}  // namespace flipside
