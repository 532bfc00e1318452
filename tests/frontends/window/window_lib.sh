# Shared by the window tests: a private Xvfb (and openbox) per screen size,
# the program in a folder of the test's own, and waits that poll.
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-window.XXXXXX")
xvfb_pid=
wm_pid=
app_pid=

stop_display() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  app_pid= wm_pid= xvfb_pid=
}
cleanup() {
  stop_display
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && { echo "tonnager's standard error:"; cat "$work/stderr"; }
  exit 1
}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "'$tool' is not installed; the window test needs Xvfb, xdotool, ImageMagick (and openbox)"
  done
}

# How long a wait lasts before it fails: a busy machine can take many
# seconds to start a program or to show what it drew, and a wait that is
# met returns at once.
wait_seconds=60

# Runs the command until it succeeds, ten times a second, for at most
# $wait_seconds.
wait_until() {
  local end=$((SECONDS + wait_seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# The display number is whole once its line has ended.
display_written() { [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; }

# A fresh Xvfb with one screen of the given size; it picks a free display
# number itself and writes it once it is ready. It keeps running as it is
# when its last client leaves: a server reset then would drop a client
# still connecting, such as a window manager that starts slowly.
start_display() {  # WIDTHxHEIGHT
  stop_display
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until display_written || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Openbox names itself the window manager before it has finished
# starting, and a window mapped in between is never managed: it runs the
# startup command once it is ready for windows.
wm_ready() { [ -e "$work/wm-started" ] || ! kill -0 "$wm_pid" 2>/dev/null; }
start_wm() {
  rm -f "$work/wm-started"
  HOME="$work" openbox --sm-disable --startup "touch '$work/wm-started'" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_until wm_ready && [ -e "$work/wm-started" ] &&
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    fail "openbox did not start: $(cat "$work/wm.log")"
}

app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# The program's window once it is on the screen (framed first under a
# window manager), or the program's end.
window_shown() {
  window=$(xdotool search --onlyvisible --name '^Tonnager$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
window_shown_or_app_ended() { window_shown || app_ended; }

# The program in the current folder; $window is its window once it shows.
start_app() {  # ARGUMENTS...
  "$binary" "$@" 2>"$work/stderr" &
  app_pid=$!
  wait_until window_shown_or_app_ended && window_shown ||
    fail "no window titled Tonnager appeared$(app_ended && echo ' (tonnager ended)')"
}

# Keys go to the window that has the focus: under a window manager it is
# given a moment after the window shows.
has_focus() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$window" ]; }
expect_focus() {
  wait_until has_focus || fail "the window did not get the focus (window $(xdotool getwindowfocus -f 2>&1) has it)"
}

# The window manager has handled every event sent before, such as a close
# by Alt+F4 (so that what it sends the program arrives before the next
# key): a change of the number of desktops asked of it is seen done, then
# undone.
desktops_are() { [ "$(xdotool get_num_desktops 2>/dev/null)" = "$1" ]; }
wm_caught_up() {
  local desktops
  desktops=$(xdotool get_num_desktops)
  xdotool set_num_desktops $((desktops + 1))
  wait_until desktops_are $((desktops + 1)) || fail "the window manager does not answer"
  xdotool set_num_desktops "$desktops"
  wait_until desktops_are "$desktops" || fail "the window manager does not answer"
}

# The host pointer onto the window at X,Y, by a move just beside it first
# so that the last move is one the program sees.
point_at() {  # X Y
  xdotool mousemove --window "$window" $(($1 + 2)) $(($2 + 2)) mousemove --window "$window" "$1" "$2"
}
expect_end() {  # STATUS WHAT
  wait_until app_ended || fail "$2: tonnager did not end"
  wait "$app_pid"
  local status=$?
  app_pid=
  [ "$status" = "$1" ] || fail "$2: tonnager ended with status $status, not $1"
}

window_size() {
  xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
size_is() { [ "$(window_size)" = "$1" ]; }
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
expect_title() {  # TITLE WHAT
  wait_until title_is "$1" || fail "$2: the title is '$(xdotool getwindowname "$window")', not '$1'"
}

# Pixels that differ between two pictures of the same size, the rectangles
# given (x1,y1 x2,y2 ...) left out.
differing_pixels() {  # A B [RECTANGLE...]
  local a=$1 b=$2 mask=()
  shift 2
  for r in "$@"; do mask+=(-draw "rectangle $r"); done
  [ ${#mask[@]} -gt 0 ] && mask=(-fill black "${mask[@]}")
  convert "$a" "${mask[@]}" -depth 8 rgb:"$work/a.rgb" 2>/dev/null || { echo 999999; return; }
  convert "$b" "${mask[@]}" -depth 8 rgb:"$work/b.rgb" 2>/dev/null || { echo 999999; return; }
  cmp -l "$work/a.rgb" "$work/b.rgb" 2>/dev/null | awk '{ p[int(($1 - 1) / 3)] = 1 } END { print length(p) }'
}

# Waits until the window shows the expected picture, as the caller's
# differing_at_scale2 compares them; the last capture is kept as
# $capture_kept for a look. A command given is run before each capture:
# a pointer move the program may still have to take, once the screen it
# waits on has gone.
window_equals() {  # EXPECTED.png [COMMAND...]
  local expected=$1
  shift
  [ $# -eq 0 ] || "$@"
  import -window "$window" ../capture.png 2>/dev/null
  differing=$(differing_at_scale2 ../capture.png "$expected")
  [ "$differing" = 0 ]
}
expect_window() {  # EXPECTED.png WHAT [COMMAND...]
  local expected=$1 what=$2
  shift 2
  differing=
  wait_until window_equals "$expected" "$@" && return
  cp ../capture.png "$capture_kept" 2>/dev/null
  fail "$what: the window differs from the headless screen in $differing pixels (capture: $capture_kept)"
}
