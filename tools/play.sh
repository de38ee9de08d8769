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
PROFILES=$(mktemp -d "${TMPDIR:-/tmp}/flipside-play-XXXXXX")
trap 'rm -rf "$PROFILES"' EXIT
echo "play: no display here, so the bot plays headless and pictures of its tour are taken"
# The bot on a fresh profile: the menu before its first press (it presses
# start at once), the start panel after the tutorial, and the first run with a
# pickup's effect.
"$BIN" --headless --autoplay --profile-dir "$PROFILES/bot" --seconds 20 \
  --screenshot "$SHOTS/menu.png@0" --screenshot "$SHOTS/start-panel.png@15" \
  --screenshot "$SHOTS/run.png@19.95"
# The bot answers a prompt at once; a new player takes a moment to read it.
"$BIN" --headless --profile-dir "$PROFILES/new" --script tests/fixtures/teach/whole_tutorial.txt \
  --screenshot "$SHOTS/tutorial.png@5.45"
# Nobody at the keys: the first spike ends the run and the revive panel opens.
"$BIN" --headless --profile-dir "$PROFILES/idle" --set isFirstGame=false --set tiliCount=1 \
  --script tools/idle_run.txt --screenshot "$SHOTS/revive-panel.png@8"
echo "play: pictures of the tour are in $SHOTS"
echo "      (menu.png, tutorial.png, start-panel.png, run.png, revive-panel.png)"
