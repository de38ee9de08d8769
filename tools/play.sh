#!/usr/bin/env bash
# `make play`: a window where there is a display, a headless run otherwise.
set -euo pipefail
BUILD="${1:-build}"
BIN="$BUILD/main/flipside"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN"
fi

echo "play: no display here, so flipside runs headless for 10 simulated seconds"
exec "$BIN" --headless --seconds 10
