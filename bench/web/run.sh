#!/usr/bin/env bash
# The page's figures (bench/web/bench.js): builds build-web/ and installs the
# browser test tools first.   bench/web/run.sh [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web.sh >/dev/null
(cd tests/frontends/web && npm ci --no-audit --no-fund --loglevel=error)
node bench/web/bench.js "$@"
