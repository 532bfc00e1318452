#!/usr/bin/env bash
# Builds Tonnager with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs every test there, the window's too (its scaler,
# its presents and its tests under Xvfb). Any report fails the run, also
# one from a program a test starts and whose output the test keeps to itself:
# every report is written to build-sanitize/sanitizer-reports/ as well.
# JOBS sets the parallel build and test jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="${JOBS:-$(nproc)}"
dir=build-sanitize
reports="$PWD/$dir/sanitizer-reports"

cmake -S . -B "$dir" -DTONNAGER_SANITIZE=ON -DTONNAGER_WINDOW=ON >/dev/null
cmake --build "$dir" -j"$jobs"

rm -rf "$reports"
mkdir -p "$reports"
# The Wayland test runs the program as a user of its own, who writes its
# reports here too.
chmod 1777 "$reports"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
status=0
(cd "$dir" && ctest --output-on-failure -j"$jobs" -E '^window_wayland$') || status=$?
# SDL's Wayland driver and libwayland leave some memory of theirs unfreed at
# the end of the process; everything else is checked there as elsewhere.
(cd "$dir" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -R '^window_wayland$') || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitize: reports found:" >&2
  for report in "$reports"/*; do
    echo "==== $report" >&2
    cat "$report" >&2
  done
  exit 1
fi
exit "$status"
