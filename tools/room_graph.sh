#!/usr/bin/env bash
# The game's rooms (the folders of game/) and how they include each other:
# one line per room naming the rooms it includes, then the include circle,
# the rooms that reach each other both ways (directly or through others).
#
#   tools/room_graph.sh [GAME_DIR]     (GAME_DIR: game/ beside this script)
set -euo pipefail
game=${1:-$(dirname "$0")/../game}
if [ ! -d "$game" ]; then
  echo "room-graph: no folder $game" >&2
  exit 2
fi
cd "$game"
rooms=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | tr '\n' ' ')
# "from to" for every include of one room's file by another room's.
grep -H -E '^#include "[a-z_]+/' -- */*.h */*.cpp |
  sed -E 's|^([a-z_]+)/[^:]*:#include "([a-z_]+)/.*|\1 \2|' |
  awk -v rooms="$rooms" '
    BEGIN { n = split(rooms, r, " "); for (i = 1; i <= n; i++) room[r[i]] = 1 }
    $1 != $2 && ($2 in room) { reach[$1, $2] = 1 }
    END {
      for (i = 1; i <= n; i++) {
        line = r[i] " ->"
        for (j = 1; j <= n; j++) if (reach[r[i], r[j]]) line = line " " r[j]
        print line
      }
      # Warshall: reach becomes "reaches through any chain of includes".
      for (k = 1; k <= n; k++)
        for (i = 1; i <= n; i++)
          for (j = 1; j <= n; j++)
            if (reach[r[i], r[k]] && reach[r[k], r[j]]) reach[r[i], r[j]] = 1
      circle = "circle:"
      for (i = 1; i <= n; i++)
        for (j = 1; j <= n; j++)
          if (i != j && reach[r[i], r[j]] && reach[r[j], r[i]]) { circle = circle " " r[i]; break }
      print circle
    }'
