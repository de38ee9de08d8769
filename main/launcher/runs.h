#pragma once
// The two ways to run a game: headless on the virtual clock, or in a window
// paced by the wall clock. Both return the process exit code.

#include "launcher/command_line.h"
#include "launcher/game_entry.h"

namespace flipside {

// Steps as fast as the CPU allows until --seconds, the last --screenshot, or the
// game quits; pictures come from the software canvas at the design size.
int runHeadless(const LaunchOptions& options, const Game& game);

// Opens the window and runs until it is closed, --seconds have passed or the
// game quits; pictures are what the window shows, at its size.
int runWindowed(const LaunchOptions& options, const Game& game);

}  // namespace flipside
