#!/bin/bash
# tonnager.exe started from a console under wine (wine's cmd on a tmux
# terminal): a window program, yet --version, --help, show and a headless
# run write to that console (after cmd's next prompt, since cmd waits for
# no window program).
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
# A tmux server of the test's own, which no other tmux user reaches.
tmux() { command tmux -L "tonnager-console-$$" "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null
  wine_stop
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$out/native/demo/." "$work/"
printf 'key Space\ntext editor.txt\n' >"$work/script"
failures=0
passes=0

screen() { tmux capture-pane -t "$session" -p -S -200 -J; }
# Waits (at most 30 s) until the console shows the text.
shows() {
  for _ in $(seq 150); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
check() {  # WHAT TEXT
  if shows "$2"; then passes=$((passes + 1)); echo "ok: $1"; else
    failures=$((failures + 1)); echo "FAIL: $1: the console does not show '$2'"; screen | tail -15; fi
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
# A line typed once the output before it has settled.
type_line() {
  settle
  tmux send-keys -t "$session" -l "$1"
  tmux send-keys -t "$session" Enter
}

tmux new-session -d -s "$session" -x 160 -y 50 \
  "env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' wine cmd"
check "wine's cmd starts" ">"
type_line "cd /d $(windows_path "$work")"
program=$(windows_path "$exe")
type_line "\"$program\" --version & echo after-version"
check "--version writes to the console" "Tonnager 1.0"
type_line "\"$program\" --help"
check "--help writes to the console" "Usage: tonnager"
check "... all of it" "Exit status: 0 all went well"
type_line "\"$program\" show MECH2\\MEK"
check "show writes to the console" "DIRE WOLF"
type_line "\"$program\" --headless --script script & echo after-headless"
check "a headless run works from the console" "after-headless"
for _ in $(seq 100); do grep -q 'MAX WEIGHT' "$work/editor.txt" 2>/dev/null && break; sleep 0.2; done
if grep -q 'MAX WEIGHT' "$work/editor.txt" 2>/dev/null; then passes=$((passes + 1)); echo "ok: ... and writes its observations"
else failures=$((failures + 1)); echo "FAIL: the headless run from the console wrote no editor.txt"; fi
type_line "exit"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
