#!/usr/bin/env bash
# Builds the program and its data (no test suites) into build-run/ and
# starts the editor on the bundled demo files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build-run -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target tonnager demo_files
cd build-run/demo
exec ../tonnager "$@"
