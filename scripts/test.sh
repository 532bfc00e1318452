#!/usr/bin/env bash
# Builds Tonnager and runs every test: the suite (with the window test under
# Xvfb, the short monkey runs and each fuzz target once over its corpus),
# then the suite again with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the Windows edition, built with mingw-w64 and tested under wine
# (scripts/windows.sh --test). Fuzzing proper is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
tests/frontends/web/run.sh build  # the page in Chromium
scripts/sanitize.sh
TONNAGER_NATIVE_BUILD=build scripts/windows.sh --test
echo "test: all checks passed"
