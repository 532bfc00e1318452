#!/bin/bash
# The program typed at wine's cmd on a terminal (tmux), as a player types
# it: "tonnager" finds the console twin tonnager.com beside tonnager.exe,
# cmd waits for it, so its output comes before the next prompt and
# %ERRORLEVEL% is its status; a name beyond ASCII shows as itself, not as
# its UTF-8 bytes in the console's code page; paths are read as Windows
# players type them. tonnager.exe, the window
# program, still writes to the console it was typed in (after cmd's next
# prompt, since cmd waits for no window program).
#   console_test.sh TONNAGER_EXE BUILD_WINDOWS_DIR
# Exit 77 (skipped) when tmux is missing.
set -u
exe=$1
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_lib.sh"
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }
wine_prepare "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-console.XXXXXX")
session=tonnager-console
# A tmux server of the test's own, which no other tmux user reaches; wine
# writes the console's text to the terminal in UTF-8.
export LANG=C.UTF-8
tmux() { command tmux -L "tonnager-console-$$" "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null
  wine_stop
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$out/native/demo/." "$work/"
mkdir "$work/names"
cp "$work/MECH2/MEK/DRW00.MEK" "$work/names/Würfel.MEK"
printf 'key Space\ntext editor.txt\n' >"$work/script"
failures=0
passes=0

screen() { tmux capture-pane -t "$session" -p -S -200 -J; }
# Whether the console shows the text after the last line typed and, when
# answered is asked for, a prompt after the text: cmd waited for it.
shown() {  # TEXT [answered]
  # Through the environment: awk -v would take the backslashes as escapes.
  screen | TYPED=$typed TEXT=$1 awk -v answered="${2:-}" '
    BEGIN { typed = ENVIRON["TYPED"]; text = ENVIRON["TEXT"] }
    typed != "" && index($0, ">" typed) && substr($0, length($0) - length(typed) + 1) == typed { seen = 0; prompt = 0; next }
    index($0, text) { seen = 1; next }
    seen && /^[A-Z]:\\.*>$/ { prompt = 1 }
    END { exit !(seen && (answered == "" || prompt)) }'
}
# Waits (at most 30 s) until shown.
shows() {
  for _ in $(seq 150); do
    shown "$@" && return 0
    sleep 0.2
  done
  return 1
}
check_console() {  # WHAT TEXT [answered]
  if shows "$2" "${3:-}"; then passes=$((passes + 1)); echo "ok: $1"; else
    failures=$((failures + 1)); echo "FAIL: $1: the console does not show '$2'${3:+ before a prompt}"
    screen | tail -15
  fi
}
# Waits (at most 30 s) until the console has not changed for a second:
# cmd gives its prompt back before a window program has written all it
# writes, and keys typed meanwhile can be lost among its output.
settle() {
  local before now
  before=$(screen)
  for _ in $(seq 30); do
    sleep 1
    now=$(screen)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
}
typed=
type_line() {
  typed=$1
  tmux send-keys -t "$session" -l "$1"
  tmux send-keys -t "$session" Enter
}

tmux new-session -d -s "$session" -x 160 -y 50 \
  "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine cmd"
check_console "wine's cmd starts" ">"
type_line "cd /d $(windows_path "$work")"
type_line "set PATH=$(windows_path "$(dirname "$exe")");%PATH%"

type_line "tonnager --version"
check_console "--version is answered before the next prompt" "Tonnager 1.0" answered
type_line "tonnager --help"
check_console "--help is answered in full before the next prompt" "Exit status: 0 all went well" answered
type_line "tonnager show MECH2\\MEK names"
check_console "show lists the variants before the next prompt" "DIRE WOLF" answered
check_console "... and a name beyond ASCII as itself" "names\\Würfel.MEK" answered
# As Windows players type paths: a wildcard the program expands itself, a
# folder in quotes with its last backslash, a literal \\?\ path.
type_line "tonnager show MECH2\\MEK\\T*.mek \"names\\\" \\\\?\\$(windows_path "$work")\\MECH2\\MEK\\NVA02.MEK"
check_console "a wildcard stands for the names it matches" "TIMBER WOLF" answered
check_console "... a quoted folder's last backslash stays its own" "names\\Würfel.MEK" answered
check_console "... a \\\\?\\ path is read" "NVA02.MEK  NOVA" answered
type_line "tonnager show MECH2\\MEK\\DRW00.MEK."
check_console "a name ending in a dot is refused saying why" "Windows drops the dot" answered
type_line "tonnager show --no-such-option"
check_console "a bad command line is answered" "Try 'tonnager --help'." answered
type_line "echo status=%ERRORLEVEL%"
check_console "... and %ERRORLEVEL% is the program's status" "status=2" answered
type_line "tonnager --headless --script script & echo headless-ended"
check_console "a headless run ends before the next prompt" "headless-ended" answered
check "... having written its observations" grep -q 'MAX WEIGHT' "$work/editor.txt"

program=$(windows_path "$exe")
type_line "\"$program\" show names & echo after-show"
check_console "tonnager.exe writes to the console it was typed in" "names\\Würfel.MEK"
settle
type_line "exit"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
