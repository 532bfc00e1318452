#!/usr/bin/env bash
# Builds Tonnager and runs every test: the suite (with the window test under
# Xvfb, the short monkey runs and each fuzz target once over its corpus),
# then the suite again with AddressSanitizer and UndefinedBehaviorSanitizer.
# Fuzzing proper is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
tests/frontends/web/run.sh build  # the page in Chromium
scripts/sanitize.sh
echo "test: all checks passed"
