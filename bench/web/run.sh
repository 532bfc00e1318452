#!/usr/bin/env bash
# The page's figures (bench/web/bench.js): builds build-web/, installs the
# browser test tools and this folder's DOS emulator page from their lock
# files first.   bench/web/run.sh [ROUNDS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh >/dev/null
(cd tests/frontends/web && npm ci --no-audit --no-fund --loglevel=error)
(cd bench/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web/bench.js "$@"
