#!/bin/bash
# The installer under wine, as a player without administrator rights runs
# it (silently here): the program, TONNAGER.GF, the demo variants and the
# licences in %LOCALAPPDATA%\Programs\Tonnager, a Start-menu entry, an
# uninstall entry for this user; the installed program runs from there; the
# uninstaller then leaves the prefix's files and this user's uninstall
# entries as they were before. A demo variant the player edited survives a
# reinstall and the uninstaller, an unchanged one goes with the rest.
#   installer_test.sh SETUP.exe BUILD_WINDOWS_DIR
set -u
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_lib.sh"
wine_prepare "$2"
work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

user_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
installed=$user_dir/AppData/Local/Programs/Tonnager
entry=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Tonnager.lnk
uninstall_key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tonnager'

# What the prefix holds, less what wine itself rewrites and the temporary
# folder the uninstaller runs its copy from.
prefix_files() {
  (cd "$WINEPREFIX/drive_c" && find . \( -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \
     -o -path './windows' \) -prune -o -print | LC_ALL=C sort)
}
registered() { grep -qF "[$uninstall_key]" "$WINEPREFIX/user.reg"; }

wineserver -w
# As on a new Windows account: no per-user programs folder yet (an empty
# one an earlier run left goes).
rmdir "$user_dir/AppData/Local/Programs" 2>/dev/null
prefix_files >"$work/before"
"$here/wine_program.sh" "$setup" /S >"$work/setup.log" 2>&1
wineserver -w
check "the installer ends well" test -f "$installed/uninstall.exe"
for file in tonnager.exe tonnager.com TONNAGER.GF README.txt MECH2/MEK/DRW00.MEK licences/Tonnager.txt licences/SDL2.txt; do
  check "it installs $file" test -f "$installed/$file"
done
check "the Start menu has an entry" test -f "$entry"
check "the uninstall entry is this user's" registered
check "nothing went to Program Files" test -z "$(find "$WINEPREFIX/drive_c/Program Files" -iname '*tonnager*')"

printf 'key Space\ntext editor.txt\n' >"$work/script"
(cd "$installed" && "$here/wine_program.sh" "$installed/tonnager.exe" --headless \
   --script "$(windows_path "$work/script")" >"$work/out" 2>&1)
check "the installed program runs in its folder" grep -q 'MAX WEIGHT' "$installed/editor.txt"
rm -f "$installed/editor.txt"

# The player's edit, with the Linux program: the same bytes, without wine.
edited=$installed/MECH2/MEK/DRW00.MEK
cp "$edited" "$work/installed.MEK"
"$2/native/tonnager" set --speed 77 "$edited" >/dev/null 2>&1
cp "$edited" "$work/edited.MEK"
check "the edit changed the variant" bash -c "! cmp -s '$work/installed.MEK' '$edited'"
rm "$installed/MECH2/MEK/TBR00.MEK"
"$here/wine_program.sh" "$setup" /S >"$work/reinstall.log" 2>&1
wineserver -w
check "a reinstall keeps the edited variant" cmp "$work/edited.MEK" "$edited"
check "... and puts back a missing one" test -f "$installed/MECH2/MEK/TBR00.MEK"

"$here/wine_program.sh" "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1
wineserver -w
check "the uninstaller keeps the edited variant" cmp "$work/edited.MEK" "$edited"
check "... and removes all else it installed" test "$(cd "$installed" && find . -type f)" = ./MECH2/MEK/DRW00.MEK
# What the player keeps, taken away here for the comparison below.
rm -f "$edited"
rmdir "$installed/MECH2/MEK" "$installed/MECH2" "$installed" "$user_dir/AppData/Local/Programs"
check "... and the Start-menu entry" test ! -e "$entry"
check "... and the uninstall entry" bash -c "! grep -qF '[$uninstall_key]' '$WINEPREFIX/user.reg'"
prefix_files >"$work/after"
check "... and leaves no other file behind" diff "$work/before" "$work/after"

wine_stop
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
