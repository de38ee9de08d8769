#!/usr/bin/env bash
# The packages `make fuzz` needs beyond the build's own: clang, its libFuzzer
# and sanitizer runtimes, and llvm-symbolizer for readable stack traces.
set -euo pipefail
exec bash "$(dirname "$0")/../setup.sh" clang libclang-rt-14-dev llvm-14
