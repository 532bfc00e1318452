#!/usr/bin/env bash
# Builds Tonnager for the browser into build-web/: index.html, page.js,
# tonnager.js, tonnager.wasm and TONNAGER.GF, and for the page as an app
# manifest.webmanifest, its icons (icon-192.png, icon-512.png, drawn from
# TONNAGER.GF) and service-worker.js, which keeps the page's files for
# offline use under a version named after them: a folder any static host
# can serve. The build-time programs run natively (build-web/native); the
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
cmake --build "$out/native" -j"$(nproc)" --target pc_lib gf_file demo_files icon
# emcmake echoes the command it runs, with a CMake list in it; only what
# goes wrong is worth a line.
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DTONNAGER_HOST_BUILD="$PWD/$out/native" >/dev/null 2> >(grep -v '^configure: cmake ' >&2)
cmake --build "$out/wasm" -j"$(nproc)"

cp frontends/web/index.html frontends/web/page.js frontends/web/manifest.webmanifest \
   "$out/wasm/site/tonnager.js" "$out/wasm/site/tonnager.wasm" "$out/native/TONNAGER.GF" "$out/"
icons=$(mktemp -d)
trap 'rm -rf "$icons"' EXIT
"$out/native/tools/icon/icon" "$out/TONNAGER.GF" "$icons" 192 512
for size in 192 512; do cp "$icons/${size}x$size/apps/tonnager.png" "$out/icon-$size.png"; done
rm -rf "$icons"
trap - EXIT
# The version is the files' own: a build that changes any of them is a new one.
version=$(cd "$out" && cat index.html page.js tonnager.js tonnager.wasm TONNAGER.GF manifest.webmanifest \
  icon-192.png icon-512.png | sha256sum | cut -c1-16)
sed "s/^const Version = 'unbuilt';\$/const Version = '$version';/" frontends/web/service-worker.js \
  > "$out/service-worker.js"
grep -q "^const Version = '$version';" "$out/service-worker.js"
echo "web: $out/ is ready (index.html, page.js, tonnager.js, tonnager.wasm, TONNAGER.GF," \
  "manifest.webmanifest, icon-192.png, icon-512.png, service-worker.js; version $version)"

if [ "$serve" -eq 1 ]; then
  exec node frontends/web/serve.js "$out" "${PORT:-8080}"
fi
