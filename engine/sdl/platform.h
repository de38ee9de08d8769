#pragma once
// What the launcher asks of SDL outside a window and a sound device, so that
// SDL stays in this folder.

#include <filesystem>

namespace engine {

// The folder the running binary is in; "." when SDL cannot tell.
std::filesystem::path programFolder();

// Stops whatever SDL still runs; the last thing the program does with SDL.
void shutDownSdl();

}  // namespace engine
