#!/bin/sh
# Loads the game library into a real JVM through a stand-in for the phone app's
# activity and checks that the sound switch reached the profile on disk.
# Usage: run_jvm_test.sh <javac> <java> <game library> <java source dir> <classes dir>
# Exits 77 (skipped) when no JDK was found.
set -eu

if [ $# -ne 5 ]; then
  echo "usage: $0 <javac> <java> <game library> <java source dir> <classes dir>" >&2
  exit 2
fi
javac=$1 java=$2 library=$3 sources=$4 classes=$5

if [ ! -x "$javac" ] || [ ! -x "$java" ]; then
  echo "skipped: no JDK (javac and java) was found when the build was configured"
  exit 77
fi

"$javac" -d "$classes" "$sources/org/flipside/game/AppActivity.java"

# A profile folder of its own, so no earlier run or real profile can answer for this one.
data_home=$(mktemp -d "${TMPDIR:-/tmp}/flipside-jvm-XXXXXX")
trap 'rm -rf "$data_home"' EXIT
store="$data_home/flipside/profile.store"

XDG_DATA_HOME=$data_home "$java" -cp "$classes" org.flipside.game.AppActivity \
  "$library" "$store"

# The last switch, made from the second thread, is what the store must keep.
if ! grep -qx 'isSoundOn=bool:false' "$store"; then
  echo "the store does not say the sound is off:" >&2
  cat "$store" >&2
  exit 1
fi
echo "store after the JVM exited: sound off"
