#!/usr/bin/env bash
# Installs the Debian packages Tonnager needs, through sudo when not root.
# Packages already present are left alone.
#
#   scripts/setup.sh run      what building and running the program need
#   scripts/setup.sh windows  that and what building and testing the Windows
#                             edition need (scripts/windows.sh)
#   scripts/setup.sh          all of these and what the tests, checks and
#                             package need
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libxcb-shm0-dev libxcb-render0-dev libdbus-1-dev libwayland-dev libpng-dev zlib1g-dev
  console-data console-setup-linux
)
test_packages=(
  libgtest-dev
  xvfb xdotool imagemagick x11-utils openbox
  sway grim jq libxkbcommon-dev
  clang libclang-rt-14-dev valgrind
  emscripten chromium firefox-esr nodejs
  dosbox desktop-file-utils appstream mandoc lintian dpkg-dev
  bindfs fuse3
)
# The Windows edition: the cross compiler, zlib for it, the sources of
# GoogleTest, apt-get source's unpacker, wine to test it, the installer
# maker and zip; Xvfb and xdotool drive its window, tmux its console.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev libgtest-dev dpkg-dev
  wine wine64 nsis zip unzip xvfb xdotool x11-utils openbox imagemagick tmux
)
# Some builds of nodejs carry npm; Debian's has it as a package of its own.
command -v npm >/dev/null 2>&1 || test_packages+=(npm)

packages=("${run_packages[@]}")
case "${1:-all}" in
  run) ;;
  windows) packages+=("${windows_packages[@]}") ;;
  *) packages+=("${windows_packages[@]}" "${test_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=(env DEBIAN_FRONTEND=noninteractive)
[ "$(id -u)" -ne 0 ] && as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
"${as_root[@]}" apt-get update -qq || true
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"
