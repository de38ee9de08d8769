#!/usr/bin/env bash
# `make play`: a window where there is a display, a headless run otherwise.
set -euo pipefail
BUILD="${1:-build}"
BIN="$BUILD/main/flipside"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN"
fi

SHOTS="$BUILD/screenshots"
mkdir -p "$SHOTS"
echo "play: no display here, so flipside runs headless: it taps start on the menu and plays on"
"$BIN" --headless --script tools/headless_tour.txt \
  --screenshot "$SHOTS/menu.png@0.4" --screenshot "$SHOTS/game.png@5.5"
echo "play: pictures of the run are in $SHOTS (menu.png, game.png)"
