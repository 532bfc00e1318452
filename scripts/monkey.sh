#!/usr/bin/env bash
# The long monkey run: RUNS random scripts of LINES input lines each
# (default 200 runs of 50,000 lines) through the headless editor, each over a
# fresh copy of the demo folder. Seeds count up from SEED (default: from the
# clock; printed first). A failed run keeps its script and folder and prints
# the command that repeats it.
# Usage: scripts/monkey.sh [RUNS] [LINES]   (BUILD_DIR, SEED, TIMEOUT optional)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-200}"
lines="${2:-50000}"
build="${BUILD_DIR:-build}"
seed="${SEED:-$(date +%s)}"
timeout="${TIMEOUT:-600}"

scripts/build.sh "$build"
echo "monkey: $runs runs of $lines lines, seeds $seed to $((seed + runs - 1))"
exec "$build/monkey" --binary "$build/tonnager" --demo "$build/demo" \
  --seed "$seed" --runs "$runs" --lines "$lines" --timeout "$timeout"
