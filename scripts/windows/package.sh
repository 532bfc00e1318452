#!/usr/bin/env bash
# Makes the Windows zip and installer from a cross build (scripts/windows.sh):
#   package.sh OUT DEPS
# OUT is build-windows (with cross/ and native/), DEPS the prefix of the
# cross-built libraries (their licence texts).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(cd "$1" && pwd)
deps=$2
version=$(sed -n 's/^project(Tonnager VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tonnager-$version-win64
stage=$out/stage/$name
rm -rf "$out/stage"
mkdir -p "$stage/licences" "$stage/MECH2/MEK"

# Text for Notepad: lines end in CR LF.
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }

# tonnager.com is its console twin, for cmd and PowerShell.
for program in tonnager.exe tonnager.com; do
  cp "$out/cross/$program" "$stage/"
  x86_64-w64-mingw32-strip "$stage/$program"
done
cp "$out/cross/TONNAGER.GF" "$stage/"
cp "$out/cross/demo/MECH2/MEK/"*.MEK "$stage/MECH2/MEK/"
sed "s/@PROJECT_VERSION@/$version/" packaging/windows/README.txt.in >"$stage/README.tmp"
crlf "$stage/README.tmp" "$stage/README.txt"
rm "$stage/README.tmp"
crlf docs/TUTORIAL.md "$stage/TUTORIAL.txt"
while read -r licence file; do
  case "$licence" in '' | '#'*) continue ;; esac
  file=${file/#@source/$PWD}
  file=${file/#@deps/$deps}
  [ -f "$file" ] || { echo "windows: licence text $file is missing" >&2; exit 1; }
  crlf "$file" "$stage/licences/$licence"
done <packaging/windows/licences.txt

# Nothing of the build machine in the program: no mingw DLL beside it.
for program in tonnager.exe tonnager.com; do
  if x86_64-w64-mingw32-objdump -p "$stage/$program" | grep -iE 'DLL Name: (lib|SDL|zlib)'; then
    echo "windows: $program needs a DLL that is not shipped" >&2
    exit 1
  fi
done

# Every file with the same time, so the zip is the same for the same build.
find "$out/stage" -exec touch -h -d "$(sed -n 's/^set(TONNAGER_RELEASE_DATE \(.*\))/\1/p' CMakeLists.txt)" {} +
rm -f "$out/$name.zip"
(cd "$out/stage" && find "$name" -type f | LC_ALL=C sort | zip -X -q -9 "../$name.zip" -@)

# The uninstaller removes the files the installer wrote, deepest first; a
# demo variant only if it is as installed.
filelist=$out/stage/uninstall-files.nsh
{
  (cd "$stage" && find . -type f ! -path './MECH2/MEK/*' | LC_ALL=C sort) |
    sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  (cd "$stage/MECH2/MEK" && find . -type f | LC_ALL=C sort) | sed 's|^\./||; s|.*|  !insertmacro RemoveIfAsInstalled "&"|'
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$filelist"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DICON="$out/cross/icons/tonnager.ico" \
  -DOUTFILE="$out/$name-setup.exe" -DFILELIST="$filelist" packaging/windows/tonnager.nsi
echo "windows: $out/$name.zip and $out/$name-setup.exe"
