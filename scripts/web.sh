#!/usr/bin/env bash
# Builds Tonnager for the browser into build-web/: index.html, page.js,
# tonnager.js, tonnager.wasm and TONNAGER.GF, a folder any static host can
# serve. The build-time programs run natively (build-web/native); the
# emscripten build is in build-web/wasm. --serve then serves the folder on
# 127.0.0.1 (port 8080, or PORT).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
serve=0
case "${1:-}" in
  --serve) serve=1 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
esac

# Debian's emcc needs its acorn module from Debian's Node.js modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

cmake -S . -B "$out/native" -DBUILD_TESTING=OFF -DTONNAGER_WINDOW=OFF >/dev/null
cmake --build "$out/native" -j"$(nproc)" --target pc_lib gf_file demo_files
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DTONNAGER_HOST_BUILD="$PWD/$out/native" >/dev/null
cmake --build "$out/wasm" -j"$(nproc)"

cp frontends/web/index.html frontends/web/page.js "$out/wasm/site/tonnager.js" "$out/wasm/site/tonnager.wasm" \
   "$out/native/TONNAGER.GF" "$out/"
echo "web: $out/ is ready (index.html, page.js, tonnager.js, tonnager.wasm, TONNAGER.GF)"

if [ "$serve" -eq 1 ]; then
  exec node frontends/web/serve.js "$out" "${PORT:-8080}"
fi
