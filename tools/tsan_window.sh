#!/usr/bin/env bash
# The game as a player meets it, under the thread sanitizer: the bot plays
# for SECONDS (60 unless told) in a window on a virtual display with sound,
# so that the mixer's audio thread (the tunes through FluidSynth, the
# effects) runs beside the game's. SDL's disk audio driver stands in for a
# sound card: it runs the mixer thread at the pace of a real one and writes
# what it plays to a file, which must not stay silent.
#
#   tools/tsan_window.sh [BUILD] [SECONDS]     (BUILD: build-tsan; make tsan runs it)
#
# FluidSynth's OpenMP runtime synchronises in ways the sanitizer cannot see;
# tools/tsan.supp names it, and nothing else is suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-tsan}
SECONDS_PLAYED=${2:-60}
BIN="$BUILD/main/flipside"
if [ ! -x "$BIN" ]; then
  echo "tsan-window: no $BIN (make tsan builds it)" >&2
  exit 2
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flipside-tsan-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

status=0
# Mesa's software GL on the virtual display draws on threads of its own,
# which no sanitizer sees into; LP_NUM_THREADS=0 has it draw on the game's.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" SDL_VIDEODRIVER=x11 LP_NUM_THREADS=0 \
TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tools/tsan.supp" \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$BIN" --autoplay --profile-dir "$WORK/profile" --seconds "$SECONDS_PLAYED" \
  > "$WORK/out.log" 2>&1 || status=$?

sound=$(stat -c %s "$WORK/sound.raw" 2>/dev/null || echo 0)
if [ "$status" -ne 0 ] || grep -q "ThreadSanitizer" "$WORK/out.log"; then
  cat "$WORK/out.log"
  echo "tsan-window: the run failed (exit $status) or the sanitizer reported: see above"
  exit 1
fi
if [ "$(tr -d '\0' < "$WORK/sound.raw" 2>/dev/null | head -c 1 | wc -c)" -eq 0 ]; then
  echo "tsan-window: $sound bytes of sound, all silent: the mixer thread did not play"
  exit 1
fi
echo "tsan-window: $SECONDS_PLAYED s in a window with sound ($sound bytes played), no report"
