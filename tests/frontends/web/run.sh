#!/usr/bin/env bash
# The browser tests: builds the page into build-web/ (scripts/web.sh),
# installs the pinned test tools from the lock file and runs the tests with
# Node's test runner in Debian's Chromium (and Firefox ESR for the page's
# file-input path). The screens to compare with come
# from the headless program of the native build given (default build/).
set -euo pipefail
cd "$(dirname "$0")/../../.."
export TONNAGER_NATIVE_BUILD="${1:-build}"
scripts/web.sh
cd tests/frontends/web
npm ci --no-audit --no-fund --loglevel=error
node --test
