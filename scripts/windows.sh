#!/usr/bin/env bash
# Builds the Windows edition with mingw-w64 into build-windows/:
#   tonnager.exe                     the program (64-bit, window and headless)
#   tonnager.com                     its console twin, for cmd and PowerShell
#   tonnager-VERSION-win64.zip       the program, TONNAGER.GF, the demo
#                                    variants and the licence texts
#   tonnager-VERSION-win64-setup.exe its installer (NSIS, per user)
# The build-time programs run natively (build-windows/native); SDL2, libpng
# and GoogleTest are cross-built once from Debian's sources and cached
# (scripts/windows/deps.sh); the cross build is build-windows/cross.
#   --test   builds the test suites too, then runs them, the headless
#            scripts, the window, the console, the zip and the installer
#            under wine (scripts/windows/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-windows
run_tests=0
case "${1:-}" in
  --test) run_tests=1 ;;
  "") ;;
  *) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}

scripts/setup.sh windows

# The native build of the build-time programs (and of the Linux program the
# tests compare with); TONNAGER_NATIVE_BUILD names one to reuse, such as
# the test command's build/.
mkdir -p "$out"
if [ -n "${TONNAGER_NATIVE_BUILD:-}" ]; then
  rm -rf "$out/native"
  ln -s "$(cd "$TONNAGER_NATIVE_BUILD" && pwd)" "$out/native"
else
  [ -L "$out/native" ] && rm "$out/native"
  cmake -S . -B "$out/native" -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$out/native" -j"$jobs" --target pc_lib gf_file demo_files icon_ico tonnager

deps=$(JOBS=$jobs scripts/windows/deps.sh)
# Libraries of other versions: the cross build's found paths would be stale.
if [ -f "$out/cross/CMakeCache.txt" ] &&
   ! grep -qxF "TONNAGER_WINDOWS_DEPS:UNINITIALIZED=$deps" "$out/cross/CMakeCache.txt"; then
  rm -rf "$out/cross"
fi
cmake -S . -B "$out/cross" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DTONNAGER_WINDOWS_DEPS="$deps" -DTONNAGER_HOST_BUILD="$PWD/$out/native" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$([ "$run_tests" -eq 1 ] && echo ON || echo OFF)" >/dev/null
cmake --build "$out/cross" -j"$jobs"

scripts/windows/package.sh "$out" "$deps"
[ "$run_tests" -eq 1 ] && scripts/windows/test.sh "$out"
echo "windows: $out/ is ready"
