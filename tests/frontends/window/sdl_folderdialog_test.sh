#!/bin/bash
# The dialog before the start when no variant folder is found, under its
# own Xvfb (and the one refusing a variant file given that cannot be
# opened): it says where Tonnager looked; Continue starts the program as
# before; Choose folder... runs the desktop's chooser (a stand-in zenity on
# PATH, no session bus for the portal), a folder that is no game's is
# refused with the dialog again, and a folder of .MEK files is taken: its
# C: is kept in tonnager.conf, in place of the old drive C line, every
# other line as it was, and the next start finds the variants.
#
#   sdl_folderdialog_test.sh TONNAGER_BINARY BUILD_DIR
#
# Exit 77 (skipped) when a tool is missing.
set -u

binary=$1
build=$2

source "$(dirname "$0")/window_lib.sh"
require_tools Xvfb xdotool xwininfo
[ -f "$build/TONNAGER.GF" ] || skip "$build/TONNAGER.GF has not been built"

mkdir -p "$work/run" "$work/bin" "$work/empty" "$work/game/MECH2/MEK" "$work/home/.config/tonnager"
cd "$work/run" || fail "no working folder"
cp "$build/TONNAGER.GF" .
printf '%040d' 0 >"$work/game/MECH2/MEK/TBR03.MEK"
conf=$work/home/.config/tonnager/tonnager.conf
printf '# my settings\ndrive C = /no/such/folder\nscale = 1\n' >"$conf"
cp "$conf" ../conf-before

# The stand-in chooser answers with the next line of its list.
printf '%s\n' "$work/empty" "$work/game/MECH2/MEK" >../answers
cat >"$work/bin/zenity" <<STANDIN
#!/bin/sh
head -n 1 '$work/answers'
sed -i 1d '$work/answers'
STANDIN
chmod +x "$work/bin/zenity"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config PATH="$work/bin:$PATH"
unset DBUS_SESSION_BUS_ADDRESS

start_display 1024x768

# The dialog, once it shows.
dialog_shown() {  # TITLE
  dialog=$(xwininfo -root -tree | awk -v title="\"$1\"" 'index($0, title) { print $1; exit }')
  [ -n "$dialog" ]
}
expect_dialog() {  # WHAT [TITLE]
  wait_until dialog_shown "${2:-Tonnager: no variant files found}" ||
    fail "$1: no dialog$(app_ended && echo ' (tonnager ended)')"
}
# The stand-in has given its first answer (the dialog was gone by then).
chooser_asked() { [ "$(wc -l <../answers)" = 1 ]; }
answer() {  # KEY
  xdotool mousemove --window "$dialog" 20 20 key --window "$dialog" "$1"
}
start_program() {  # [ARGUMENTS...]
  "$binary" "$@" 2>"$work/stderr" &
  app_pid=$!
}

# A variant file given that cannot be opened is refused in a dialog too.
printf '%010d' 0 >../SHORT.MEK
start_program ../SHORT.MEK
expect_dialog "a file too short" "Tonnager: the file cannot be opened"
answer Return
expect_end 2 "the refusal answered"
grep -q "'../SHORT.MEK' is too short to be a variant file" "$work/stderr" || fail "the refusal is not on standard error"

# Continue: the program starts as before, nothing kept.
start_program
expect_dialog "a start without variants"
answer Escape
wait_until window_shown || fail "no window after Continue"
cmp -s "$conf" ../conf-before || fail "Continue changed tonnager.conf"
kill "$app_pid"
expect_end 0 "SIGTERM"

# Choose folder...: a folder without variants is refused, the dialog comes
# again; a folder of .MEK files is taken.
start_program
expect_dialog "the second start"
answer Return
wait_until chooser_asked || fail "Choose folder... did not run the chooser"
expect_dialog "after a folder without variants"
grep -q "$work/empty holds no .MEK files" "$work/stderr" || fail "the folder without variants was not refused"
answer Return
wait_until window_shown || fail "no window after a folder of variants was chosen"
printf '# my settings\ndrive C = %s\nscale = 1\n' "$work/game" | cmp -s - "$conf" ||
  fail "tonnager.conf is not as it should be: $(cat "$conf")"
grep -q "drive C: is $work/game (chosen, kept in line 2 of $conf)" "$work/stderr" ||
  fail "standard error does not say which C: was taken"
kill "$app_pid"
expect_end 0 "SIGTERM"

# The next start takes the kept C: and lists its variants.
printf 'key Space\nkey L\nkey Y\ntext ../list.txt\nkey Esc\n' >../script
"$binary" --headless --script ../script >/dev/null 2>"$work/stderr" || fail "the headless start failed"
grep -q TBR03.MEK ../list.txt || fail "the next start does not list the variants of the kept C:"
echo "PASS: the folder dialog"
