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

# Runs the command until it succeeds, ten times a second, for at most 10 s.
wait_until() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The display number is whole once its line has ended.
display_written() { [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; }

# A fresh Xvfb with one screen of the given size; it picks a free display
# number itself and writes it once it is ready.
start_display() {  # WIDTHxHEIGHT
  stop_display
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until display_written || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_wm() {
  HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  wait_until wm_ready || fail "openbox did not start: $(cat "$work/wm.log")"
}

# The program in the current folder; $window is its window once it shows.
start_app() {  # ARGUMENTS...
  "$binary" "$@" 2>"$work/stderr" &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Tonnager$' | head -n 1)
  [ -n "$window" ] || fail "no window titled Tonnager appeared"
}

app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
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

# Waits until the window shows the expected picture (at most 10 s), as the
# caller's differing_at_scale2 compares them; the last capture is kept as
# $capture_kept for a look.
expect_window() {  # EXPECTED.png WHAT
  differing=
  for _ in $(seq 50); do
    import -window "$window" ../capture.png 2>/dev/null
    differing=$(differing_at_scale2 ../capture.png "$1")
    [ "$differing" = 0 ] && return
    sleep 0.2
  done
  cp ../capture.png "$capture_kept" 2>/dev/null
  fail "$2: the window differs from the headless screen in $differing pixels (capture: $capture_kept)"
}
