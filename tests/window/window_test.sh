#!/bin/bash
# Starts the window build of tonnager under its own Xvfb, drives it with
# xdotool (real X pointer and key events), captures the window with
# ImageMagick and compares it with what a headless run of the same program
# shows, scaled by 2.
#
#   window_test.sh startup_error|editor TONNAGER_BINARY BUILD_DIR
#
# startup_error: a folder without TONNAGER.GF shows the error text; a key
#   ends the program with status 1.
# editor: with TONNAGER.GF, Space passes the about screen and the window
#   shows the editor (the animation panel aside); arrow, keypad and Ctrl
#   keys, + and -, a click on a step button and typing in the Load command's
#   path field show what they show headless; so does the window in full
#   screen or enlarged, letterboxed; closing it ends the program with
#   status 0.
#   Full screen and closing need a window manager: openbox is used when it
#   is installed (TONNAGER_TEST_NO_WM=1 leaves it out); without one the
#   window is resized and sent the system's quit request instead.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

mode=$1
binary=$2
build=$3

for tool in Xvfb xdotool xwininfo import convert identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: '$tool' is not installed; the window test needs Xvfb, xdotool and ImageMagick"
    exit 77
  fi
done
if [ "$mode" = editor ] && [ ! -f "$build/TONNAGER.GF" ]; then
  echo "SKIPPED: $build/TONNAGER.GF has not been built"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-window.XXXXXX")
xvfb_pid=
wm_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && { echo "tonnager's standard error:"; cat "$work/stderr"; }
  exit 1
}

# Xvfb picks a free display number itself and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# A window manager, when one is installed, for full screen and closing.
if [ "$mode" = editor ] && command -v openbox >/dev/null && [ -z "${TONNAGER_TEST_NO_WM:-}" ]; then
  HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

mkdir "$work/run"
cd "$work/run" || fail "no working folder"
[ "$mode" = editor ] && cp "$build/TONNAGER.GF" .

# The reference: the same screen from a headless run, the pointer at (100, 50).
if [ "$mode" = editor ]; then
  printf 'key Space\nmove 100 50\nscreenshot ../reference.png pointer\ntext ../reference.txt\n' >../script
  printf 'key %s\n' Down Down Right CtrlRight + - Up CtrlLeft >>../script
  printf 'click 293 181\nscreenshot ../reference-keys.png pointer\n' >>../script
  printf 'key l\nkey n\ntype d:\\gamez\n' >>../script
  printf 'key %s\n' Backspace s Home F1 Esc Tab . Enter >>../script
  printf 'screenshot ../reference-path.png pointer\n' >>../script
  printf 'move 150 80\nscreenshot ../reference2.png pointer\n' >>../script
else
  printf 'move 100 50\nscreenshot ../reference.png pointer\ntext ../reference.txt\nkey Space\n' >../script
fi
"$binary" --headless --script ../script >/dev/null 2>"$work/headless.err" ||
  [ "$mode" = startup_error ] || fail "headless reference run failed: $(cat "$work/headless.err")"
if [ "$mode" = editor ]; then
  grep -q 'MAX WEIGHT' ../reference.txt || fail "the headless reference does not show the editor"
else
  head -n 1 ../reference.txt | grep -q '^\*\*\*\* ERROR \*\*\*\*' ||
    fail "the headless reference does not show the error text"
fi
convert ../reference.png -sample 200% ../expected.png
if [ "$mode" = editor ]; then
  convert ../reference-keys.png -sample 200% ../expected-keys.png
  convert ../reference-path.png -sample 200% ../expected-path.png
  convert ../reference2.png -sample 200% ../expected2.png
fi

# Pixels that differ between a capture and an expected picture; the editor's
# animation runs on its own clock, so its panel (and the top-left pixel its
# first erasures touch) are left out.
differing_pixels() {
  local mask=()
  if [ "$mode" = editor ]; then
    mask=(-fill black -draw "rectangle 746,120 1221,627" -draw "rectangle 0,0 1,1")
  fi
  convert "$1" "${mask[@]}" -depth 8 rgb:../a.rgb 2>/dev/null || { echo 999999; return; }
  convert "$2" "${mask[@]}" -depth 8 rgb:../b.rgb
  cmp -l ../a.rgb ../b.rgb 2>/dev/null | awk '{ pixels[int(($1 - 1) / 3)] = 1 } END { print length(pixels) }'
}

"$binary" 2>"$work/stderr" &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Tonnager$' | head -n 1)
[ -n "$window" ] || fail "no window titled Tonnager appeared"
window_size() {
  xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
size=$(window_size)
[ "$size" = 1280x960 ] || fail "window is $size, not 1280x960 (scale 2)"

# Keys go to the window under the pointer; the driver's pointer follows it.
xdotool mousemove --window "$window" 10 10
if [ "$mode" = editor ]; then
  sleep 0.5
  xdotool key space
  sleep 0.5
fi
xdotool mousemove --window "$window" 202 102
xdotool mousemove --window "$window" 200 100

# Waits until the window shows the expected picture (at most 10 s).
expect_window() {  # expected.png what
  differing=
  for _ in $(seq 50); do
    import -window "$window" ../capture.png 2>/dev/null
    differing=$(differing_pixels ../capture.png "$1")
    [ "$differing" = 0 ] && return
    sleep 0.2
  done
  cp ../capture.png "$build/window_${mode}_capture.png" 2>/dev/null
  fail "$2: the window differs from the headless screen in $differing pixels (capture: $build/window_${mode}_capture.png)"
}
expect_window ../expected.png "the first screen"

# Keys as the PC's codes: arrows, the keypad's arrow (Num Lock is off),
# Ctrl+arrows, + and - from text input; then a click on SPEED's +1 button.
if [ "$mode" = editor ]; then
  xdotool key Down KP_Down Right ctrl+Right KP_Add minus Up ctrl+Left
  xdotool mousemove --window "$window" 586 362 click 1
  expect_window ../expected-keys.png "after the keys and the click"
fi

# Text from the keyboard layout, Backspace and Enter as control characters,
# in the Load command's path field, where Home, F1, Esc, Tab and "." are
# ignored: the dialog then asks about D:\GAMES\.
if [ "$mode" = editor ]; then
  xdotool key l n
  xdotool type 'd:\gamez'
  xdotool key BackSpace s Home F1 Escape Tab period Return
  expect_window ../expected-path.png "in the path dialog"
fi

# Full screen (Alt+Enter; under a window manager) or a larger window (without
# one) letterboxes the image: the same picture at a whole factor, centred
# between black bars, and the pointer follows the host pointer through the
# offset, to screen pixel (150, 80).
if [ "$mode" = editor ]; then
  if [ -n "$wm_pid" ]; then
    xdotool key alt+Return
  else
    xdotool windowmove "$window" 0 0 windowsize "$window" 1400 1100
  fi
  bars=
  for _ in $(seq 50); do
    xdotool mousemove --window "$window" 360 230
    import -window "$window" ../capture.png 2>/dev/null
    convert ../capture.png -crop 1280x960+60+70 +repage ../centre.png 2>/dev/null
    differing=$(differing_pixels ../centre.png ../expected2.png)
    bars=$(convert ../capture.png -fill black -draw "rectangle 60,70 1339,1029" -format '%[max]' info: 2>/dev/null)
    size=$(identify -format '%wx%h' ../capture.png 2>/dev/null)
    [ "$differing" = 0 ] && [ "$bars" = 0 ] && [ "$size" = 1400x1100 ] && break
    sleep 0.2
  done
  [ "$size" = 1400x1100 ] || fail "the window did not grow to 1400x1100 (it is $size)"
  [ "$bars" = 0 ] || fail "the bars around the letterboxed image are not black"
  [ "$differing" = 0 ] || fail "the letterboxed image differs from the headless screen in $differing pixels"
  if [ -n "$wm_pid" ]; then
    xdotool key alt+Return
    for _ in $(seq 50); do
      size=$(window_size)
      [ "$size" = 1280x960 ] && break
      sleep 0.1
    done
    [ "$size" = 1280x960 ] || fail "Alt+Enter did not leave full screen (the window is $size)"
  fi
fi

# The end: a key on the error screen; in the editor, closing the window
# (Alt+F4 of the window manager) or, without one, the system's request to
# quit, which arrives the same way.
if [ "$mode" = editor ]; then
  if [ -n "$wm_pid" ]; then
    xdotool key alt+F4
  else
    kill -TERM "$app_pid"
  fi
  expected_status=0
else
  xdotool key space
  expected_status=1
fi
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "tonnager did not end"
wait "$app_pid"
status=$?
app_pid=
[ "$status" = "$expected_status" ] || fail "tonnager ended with status $status, not $expected_status"
echo "PASS: window $mode"
