#!/usr/bin/env bash
# The game's include circle holds the scene and what the design ties to it
# (its panels, the runner, the track, and the menu it switches with) and
# nothing else: the shared definitions, the profile, the platform, the map
# checker and the bot stay outside, so each can be built and read alone.
#   room_circle_test.sh [GAME_DIR]
set -euo pipefail
graph=$("$(dirname "$0")/../../tools/room_graph.sh" "$@")
want="circle: menu panels runner scene track"
got=$(tail -n 1 <<<"$graph")
if [ "$got" != "$want" ]; then
  echo "FAIL: the include circle is '$got', not '$want'; the rooms include:" >&2
  echo "$graph" >&2
  exit 1
fi
