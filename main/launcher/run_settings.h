#pragma once
// A run's settings (engine/settings/): read from the run's file before the
// window opens, then made live so that the volumes reach the sound, the keys
// the input pump and the full screen the window.

#include <functional>

#include "launcher/command_line.h"
#include "engine/sdl/input_pump.h"
#include "engine/settings/settings.h"

namespace flipside {

// The run's settings as its file has them (the defaults with no file).
engine::settings::Settings readRunSettings(const LaunchOptions& options);

// Makes settings the run's live ones. fullscreen switches the window's full
// screen on or off (empty headless); it is asked only when the setting
// changes, the window having opened as the settings and the command line said.
void startRunSettings(const LaunchOptions& options, engine::settings::Settings settings,
                      engine::InputPump& pump, std::function<void(bool on)> fullscreen);

}  // namespace flipside
