#!/usr/bin/env bash
# Takes the README's pictures: runs the built editor headless in a scratch
# copy of build/demo and writes docs/about.png (the about screen),
# docs/editor.png (a loaded variant), docs/picker.png (the file picker) and
# docs/help.png (a help page).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build="${1:-build}"
binary="$root/$build/tonnager"
demo="$root/$build/demo"

if [ ! -x "$binary" ] || [ ! -f "$demo/TONNAGER.GF" ]; then
  echo "screenshots: build first (scripts/build.sh $build)" >&2
  exit 1
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -R "$demo" "$scratch/demo"
mkdir -p "$root/docs"

# The listing is in name order: DRW00, MDG01, NVA02, TBR00, ZZZ00. The
# Timber Wolf is the fourth name. The waits let the animation run a while.
cat >"$scratch/pictures.txt" <<EOF
screenshot $scratch/about.png
key Space
key L
key Y
key Right
key Right
key Right
screenshot $scratch/picker.png
key Enter
key Y
key Down
key CtrlRight
key Right
wait 4
screenshot $scratch/editor.png pointer
key H
key K
key O
screenshot $scratch/help.png
key O
key Q
key Y
key Space
EOF

(cd "$scratch/demo" && "$binary" --headless --script "$scratch/pictures.txt")
for picture in about editor picker help; do
  cp "$scratch/$picture.png" "$root/docs/$picture.png"
done
echo "screenshots: docs/about.png docs/editor.png docs/picker.png docs/help.png"
