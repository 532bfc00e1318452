#!/usr/bin/env bash
# Builds Tonnager and runs every test: the suite (with the window test under
# Xvfb and the short monkey runs), the suite again with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/sanitize.sh
scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
echo "test: all checks passed"
