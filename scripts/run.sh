#!/usr/bin/env bash
# Builds the program and its data (no test suites) into build-run/ and
# starts the editor on the bundled demo files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build-run -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target tonnager demo_files
echo "run.sh: starting build-run/tonnager in build-run/demo; run it again from any folder with" \
     "$PWD/build-run/tonnager (README: putting it on your PATH)" >&2
cd build-run/demo
exec ../tonnager "$@"
