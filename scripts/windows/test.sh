#!/usr/bin/env bash
# Tests the Windows edition that scripts/windows.sh built, under wine in a
# private prefix (build-windows/wine): the cross-built GoogleTest suites,
# the headless scripts against the native build, the window on Xvfb, the
# zip and the installer. Wine's server is ended at the end.
#   test.sh [BUILD_WINDOWS_DIR]
set -uo pipefail
cd "$(dirname "$0")/../.."
out=$(cd "${1:-build-windows}" && pwd)
version=$(sed -n 's/^project(Tonnager VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tonnager-$version-win64
source tests/windows/wine_lib.sh
wine_prepare "$out"
trap wine_stop EXIT

failed=()
step() {  # WHAT COMMAND...
  local what=$1
  shift
  echo "== windows: $what"
  "$@" || failed+=("$what")
}

# Wine runs one test program at a time per core well; more only queue.
step "GoogleTest suites under wine" ctest --test-dir "$out/cross" --output-on-failure -j"$(nproc)" --timeout 300
step "headless scripts, Linux and Windows" tests/windows/headless_compare.sh \
  "$out/native/tonnager" "$out/cross/tonnager.exe" "$out/native/demo"
step "window under wine on Xvfb" tests/windows/window_test.sh "$out/cross/tonnager.exe" "$out"
step "started from a console" tests/windows/console_test.sh "$out/cross/tonnager.exe" "$out"
step "zip in a folder with spaces and letters beyond ASCII" tests/windows/zip_test.sh "$out/$name.zip" "$out"
step "installer and uninstaller" tests/windows/installer_test.sh "$out/$name-setup.exe" "$out"

if [ ${#failed[@]} -gt 0 ]; then
  printf 'windows: FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "windows: all checks passed"
