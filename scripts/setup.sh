#!/usr/bin/env bash
# Installs the Debian packages Tonnager needs to build, run and test,
# through sudo when not root. Packages already present are left alone.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgtest-dev libpng-dev zlib1g-dev
  console-data console-setup-linux
  xvfb xdotool imagemagick x11-utils openbox
  clang libclang-rt-14-dev valgrind
  emscripten chromium nodejs
)
# Some builds of nodejs carry npm; Debian's has it as a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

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
