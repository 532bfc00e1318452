#!/usr/bin/env bash
# Builds Tonnager and runs every test: the suite (with the window test under
# Xvfb, the short monkey runs, each fuzz target once over its corpus, and
# the CPack .deb and .rpm), the Debian source package built twice from a
# clean copy of the tree (tests/install/install_source_package_test.sh,
# about two minutes on two cores), then the suite again with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows edition,
# built with mingw-w64 and tested under wine (scripts/windows.sh --test).
# Fuzzing proper is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
tests/install/install_source_package_test.sh
tests/frontends/web/run.sh build  # the page in Chromium
scripts/sanitize.sh
TONNAGER_NATIVE_BUILD=build scripts/windows.sh --test
echo "test: all checks passed"
