#!/bin/bash
# The zip as a player uses it: unpacked into a folder whose name has spaces
# and letters beyond ASCII, the program runs from its own folder (drive C:
# there, with the demo variants) and from another folder (TONNAGER.GF found
# beside the program); show and set reach the variants through the folder's
# full Windows name, the console twin's too; with a DOSBox configuration
# mounting the player's C:, the player's variants win over the demo ones
# beside the program.
#   zip_test.sh ZIP BUILD_WINDOWS_DIR
set -u
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_lib.sh"
wine_prepare "$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

games="$work/Spiele für Öde Nächte/Tonnager ÅÉ"
mkdir -p "$games" "$work/other"
(cd "$games" && unzip -q "$zip") || { echo "FAIL: the zip does not unpack"; exit 1; }
folder=$(find "$games" -mindepth 1 -maxdepth 1 -type d | head -1)
exe=$folder/tonnager.exe
printf 'key Space\ntext editor.txt\nkey L\nkey Y\nkey Enter\nkey Y\ntext loaded.txt\n' >"$work/script"

run_in() {  # FOLDER ARGUMENTS... (output in $work/out, $work/err)
  local dir=$1
  shift
  (cd "$dir" && "$here/wine_program.sh" "${program:-$exe}" "$@" >"$work/out" 2>"$work/err" </dev/null)
}
shows_editor() { grep -q 'MAX WEIGHT' "$1/editor.txt" 2>/dev/null; }
loaded_demo() { grep -q 'DIRE WOLF' "$1/loaded.txt" 2>/dev/null; }

check "the program runs in its own folder" run_in "$folder" --headless --script "$(windows_path "$work/script")"
check "... and shows the editor there" shows_editor "$folder"
check "... and loads a demo variant from C:\\MECH2\\MEK" loaded_demo "$folder"
check "the program runs from another folder" run_in "$work/other" --headless --script "$(windows_path "$work/script")"
check "... and finds TONNAGER.GF beside itself" shows_editor "$work/other"

mek=$(windows_path "$folder/MECH2/MEK")
program=$folder/tonnager.com
check "show, by the console twin, lists the demo variants by the folder's Windows name" \
  run_in "$work/other" show "$mek"
check "... all five" test "$(grep -c '\.MEK' "$work/out")" = 5
check "set writes through that name" run_in "$work/other" set --speed 8 "$mek\\DRW00.MEK"
unzip -p "$zip" '*/MECH2/MEK/DRW00.MEK' >"$work/original.MEK"
cmp -l "$work/original.MEK" "$folder/MECH2/MEK/DRW00.MEK" >"$work/cmp"
# cmp counts bytes from 1 and prints them in octal: byte 4, 3 became 8.
check "... the speed byte and no other" test "$(cat "$work/cmp" | tr -s ' ')" = " 5 3 10"

# DOSBox 0.74's configuration in the prefix's %LOCALAPPDATA% (wine sets
# that variable itself), mounting a C: with the game two folders down.
local_app_data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local"
trap 'rm -rf "$work" "$local_app_data/DOSBox"' EXIT
mkdir -p "$work/player c/GAMES/MECH2/MEK" "$local_app_data/DOSBox"
unzip -p "$zip" '*/MECH2/MEK/TBR00.MEK' >"$work/player c/GAMES/MECH2/MEK/TBR00.MEK"
printf '[autoexec]\r\nmount c "%s"\r\n' "$(windows_path "$work/player c")" >"$local_app_data/DOSBox/dosbox-0.74-3.conf"
rm -f "$folder/loaded.txt"
loaded_players() { grep -q 'TIMBER WOLF' "$folder/loaded.txt" 2>/dev/null; }
check "with the player's DOSBox C:, the program in its own folder runs" \
  run_in "$folder" --headless --script "$(windows_path "$work/script")"
check "... and loads the player's variant from C:\\GAMES\\MECH2\\MEK, not a demo one" loaded_players
check "... and says which C: it took and why the demo variants did not count" \
  grep -q "holds MECH2.MEK too, which counts only when no DOSBox configuration's C: holds the variants" "$work/err"

wine_stop
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
