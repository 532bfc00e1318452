#!/usr/bin/env bash
# Builds Tonnager and starts the editor on the bundled demo files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
cd build/demo
exec ../tonnager "$@"
