#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in their own build tree, seeds each from the real assets and the
# test fixtures, runs every target for SECONDS, two at a time, and prints runs,
# coverage and findings per target. Exits 1 when any target found something.
#
#   tools/fuzz/run.sh [SECONDS] [TARGET...]     (make fuzz SECONDS=N)
#
# BUILD names the ordinary build whose asset tree seeds the corpora; the
# corpora grow in $FUZZ_BUILD/corpus between runs, findings land in
# $FUZZ_BUILD/findings/<target>/ and each run's output in $FUZZ_BUILD/logs/.
set -euo pipefail
cd "$(dirname "$0")/../.."

SECONDS_EACH=${1:-60}
shift || true
BUILD=${BUILD:-build}
FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-4}
PARALLEL=${PARALLEL:-2}
# Memory caps: the whole process, and any one allocation.
RSS_LIMIT_MB=${RSS_LIMIT_MB:-2048}
MALLOC_LIMIT_MB=${MALLOC_LIMIT_MB:-512}

# Largest input per target, in bytes: above the largest real file of its kind.
declare -A MAX_LEN=(
  [tmx]=65536 [plist]=65536 [bmfont]=32768 [layout]=16384 [layout_source]=32768
  [armature]=65536 [store]=4096 [script]=4096 [png]=131072 [midi]=16384 [wav]=262144
)
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(tmx plist layout layout_source armature bmfont store script png midi wav)
fi

FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
FLAGS+=" -fno-omit-frame-pointer"
if [ ! -f "$FUZZ_BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
    -DFLIPSIDE_FUZZ=ON -DFLIPSIDE_BENCH=OFF >/dev/null
fi
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target fuzz_targets

python3 tools/fuzz/make_seeds.py --assets "$BUILD/assets" \
  --layoutc "$BUILD/tools/layoutc/layoutc" --out "$FUZZ_BUILD/seeds"

symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | head -n 1 || true)
export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1
# Each target fills a scratch asset tree; memory-backed where there is /dev/shm.
scratch_base=/dev/shm
[ -d "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
FUZZ_SCRATCH_DIR=$(mktemp -d "$scratch_base/flipside-fuzz-run.XXXXXX")
export FUZZ_SCRATCH_DIR
trap 'rm -rf "$FUZZ_SCRATCH_DIR"' EXIT

mkdir -p "$FUZZ_BUILD/logs"
run_target() {
  local name=$1
  local corpus="$FUZZ_BUILD/corpus/$name" findings="$FUZZ_BUILD/findings/$name"
  # Findings of earlier runs are fixtures by now (or still in their logs).
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  "$FUZZ_BUILD/tools/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" \
    -max_len="${MAX_LEN[$name]}" -rss_limit_mb="$RSS_LIMIT_MB" \
    -malloc_limit_mb="$MALLOC_LIMIT_MB" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$FUZZ_BUILD/seeds/$name" \
    >"$FUZZ_BUILD/logs/$name.log" 2>&1 || true
}

echo "fuzz: ${#TARGETS[@]} targets, $SECONDS_EACH s each, $PARALLEL at a time"
running=0
for name in "${TARGETS[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
wait

report="$FUZZ_BUILD/fuzz-report.txt"
status=0
printf '%-14s %12s %8s %8s %8s %8s %9s\n' target runs exec/s cov ft corpus findings >"$report"
for name in "${TARGETS[@]}"; do
  log="$FUZZ_BUILD/logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$FUZZ_BUILD/findings/$name" -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then status=1; fi
  printf '%-14s %12s %8s %8s %8s %8s %9s\n' "$name" "${runs:-?}" "${speed:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found" >>"$report"
done
cat "$report"
if [ "$status" -ne 0 ]; then
  echo "fuzz: findings, or a target that did not run: see $FUZZ_BUILD/findings and $FUZZ_BUILD/logs"
  find "$FUZZ_BUILD/findings" -type f | sed 's/^/  /'
fi
exit "$status"
