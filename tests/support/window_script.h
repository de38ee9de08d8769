#pragma once
// What every test of a real window under Xvfb starts with: whether an X server
// can start here at all, and the first lines of the shell script that plays it.

#include <optional>
#include <string>

#include "support/commands.h"

namespace engine::testing {

// Why no X server can start here, or nothing when one can: a window test
// skips only when Xvfb truly cannot run.
inline std::optional<std::string> whyNoXvfb() {
  RunResult probe = runCommand("timeout 30 xvfb-run -a true");
  if (probe.exitCode == 0) return std::nullopt;
  return probe.output;
}

// The script's start: an X11 window; no leak count, since the X and GL driver
// libraries keep allocations past exit that a sanitizer build would count as
// ours; and `picture FILE`, which waits (while the game, `$pid`, runs) for a
// screenshot the game takes on its own clock.
inline std::string windowScriptStart() {
  return "set -e\n"
         "export SDL_VIDEODRIVER=x11\n"
         "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
         "picture() { until [ -s \"$1\" ]; do kill -0 $pid; sleep 0.1; done; sleep 0.2; }\n";
}

}  // namespace engine::testing
