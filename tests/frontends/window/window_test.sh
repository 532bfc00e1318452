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
#   shows the editor (the animation panel aside); Ctrl+F5 writes the screen
#   as a new PNG, equal to the headless screenshot, each press another file;
#   arrow, keypad and Ctrl keys, + and -, a click on a step button and typing
#   in the Load command's path field show what they show headless; so does
#   the window in full screen (crisp after F10) or enlarged, letterboxed;
#   closing the window
#   asks the exit question, and a second close ends the program with
#   status 0.
#   Full screen and closing need a window manager: openbox is used when it
#   is installed (TONNAGER_TEST_NO_WM=1 leaves it out); without one the
#   window is resized and the program ended by SIGTERM, which ends it at
#   once.
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.

set -u

mode=$1
binary=$2
build=$3

source "$(dirname "$0")/window_lib.sh"
require_tools Xvfb xdotool xwininfo import convert identify
if [ "$mode" = editor ] && [ ! -f "$build/TONNAGER.GF" ]; then
  skip "$build/TONNAGER.GF has not been built"
fi

start_display 1400x1100
# A window manager, when one is installed, for full screen and closing.
if [ "$mode" = editor ] && command -v openbox >/dev/null && [ -z "${TONNAGER_TEST_NO_WM:-}" ]; then
  start_wm
fi

mkdir "$work/run"
cd "$work/run" || fail "no working folder"
# A variant folder, so that the start finds one and asks nothing.
mkdir -p MECH2/MEK && printf '%040d' 0 >MECH2/MEK/TBR03.MEK
[ "$mode" = editor ] && cp "$build/TONNAGER.GF" .
# A copy of the program away from the build's TONNAGER.GF beside it.
if [ "$mode" = startup_error ]; then
  mkdir "$work/bin" && cp "$binary" "$work/bin/tonnager" && binary=$work/bin/tonnager
  # The window module, where a build keeps it: beside the program.
  [ -f "$build/tonnager-window.so" ] && cp "$build/tonnager-window.so" "$work/bin/"
fi

# The reference: the same screen from a headless run, the pointer at (100, 50).
if [ "$mode" = editor ]; then
  printf 'key Space\nmove 100 50\nscreenshot ../reference.png pointer\ntext ../reference.txt\n' >../script
  printf 'screenshot ../reference-plain.png\n' >>../script
  printf 'key %s\n' Down Down Right CtrlRight + - Up CtrlLeft >>../script
  printf 'click 293 181\nscreenshot ../reference-keys.png pointer\n' >>../script
  printf 'key l\nkey n\ntype d:\\gamez\n' >>../script
  printf 'key %s\n' Backspace s Home F1 Esc Tab . Enter >>../script
  printf 'screenshot ../reference-path.png pointer\n' >>../script
  printf 'move 150 80\nscreenshot ../reference2.png pointer\n' >>../script
  printf 'key a\nkey q\nscreenshot ../reference-quit.png pointer\n' >>../script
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
  convert ../reference-quit.png -sample 200% ../expected-quit.png
fi

# Pixels that differ between a capture and an expected picture at scale 2;
# the editor's animation runs on its own clock, so its panel (and the
# top-left pixel its first erasures touch) are left out.
differing_at_scale2() {
  if [ "$mode" = editor ]; then
    differing_pixels "$1" "$2" 746,120,1221,627 0,0,1,1
  else
    differing_pixels "$1" "$2"
  fi
}

mkdir ../pictures
XDG_PICTURES_DIR="$work/pictures" start_app
size=$(window_size)
[ "$size" = 1280x960 ] || fail "window is $size, not 1280x960 (the largest scale that fits 1400x1100)"

# Keys go to the window with the focus; the driver's pointer follows the
# host's, set again until the editor, which resets it as it starts, shows.
point_at 10 10
if [ "$mode" = editor ]; then
  expect_focus
  xdotool key space
fi

capture_kept="$build/window_${mode}_capture.png"
expect_window ../expected.png "the first screen" point_at 200 100

# Ctrl+F5: the screen as a PNG of its own, pointer left out, under a new
# name at each press; the title tells where.
if [ "$mode" = editor ]; then
  # A file under a name an earlier version wrote through stays as it is.
  printf mine >"../pictures/.tonnager-screenshot-$app_pid.png"
  xdotool key ctrl+F5 ctrl+F5
  # Where a folder takes no hard links the name is claimed empty first, so
  # a picture counts once it reads whole.
  two_pictures() {
    [ "$(ls ../pictures | wc -l)" = 2 ] || return 1
    for picture in ../pictures/*; do identify "$picture" >/dev/null 2>&1 || return 1; done
  }
  wait_until two_pictures || fail "two presses of Ctrl+F5 did not write two pictures: $(ls ../pictures)"
  for picture in ../pictures/*; do
    case $(basename "$picture") in
      tonnager-[0-9]*-[0-9]*.png) ;;
      *) fail "the screenshot is named $(basename "$picture")" ;;
    esac
    [ "$(identify -format '%wx%h' "$picture")" = 640x480 ] || fail "the screenshot is not 640x480"
    differing=$(differing_pixels "$picture" ../reference-plain.png 373,60,610,313 0,0,0,0)
    [ "$differing" = 0 ] || fail "the screenshot differs from the headless one in $differing pixels"
  done
  [ "$(cat "../pictures/.tonnager-screenshot-$app_pid.png")" = mine ] ||
    fail "a screenshot wrote over a file that was there: $(ls -A ../pictures)"
  case $(xdotool getwindowname "$window") in
    "Tonnager - screenshot saved as $work/pictures/tonnager-"*.png) ;;
    *) fail "the title does not tell where the screenshot went: $(xdotool getwindowname "$window")" ;;
  esac
fi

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

# Full screen (Alt+Enter; with a window manager or without) with crisp
# scaling (F10 there) letterboxes the image: the same picture at a whole
# factor, centred between black bars, and the pointer follows the host
# pointer through the offset, to screen pixel (150, 80).
if [ "$mode" = editor ]; then
  xdotool key alt+Return
  wait_until size_is 1400x1100 || fail "the window did not grow to 1400x1100 (it is $(window_size))"
  xdotool key F10
  bars=
  letterboxed() {
    xdotool mousemove --window "$window" 360 230
    import -window "$window" ../capture.png 2>/dev/null
    convert ../capture.png -crop 1280x960+60+70 +repage ../centre.png 2>/dev/null
    differing=$(differing_at_scale2 ../centre.png ../expected2.png)
    bars=$(convert ../capture.png -fill black -draw "rectangle 60,70 1339,1029" -format '%[max]' info: 2>/dev/null)
    size=$(identify -format '%wx%h' ../capture.png 2>/dev/null)
    [ "$differing" = 0 ] && [ "$bars" = 0 ] && [ "$size" = 1400x1100 ]
  }
  wait_until letterboxed
  [ "$size" = 1400x1100 ] || fail "the window did not grow to 1400x1100 (it is $size)"
  [ "$bars" = 0 ] || fail "the bars around the letterboxed image are not black"
  [ "$differing" = 0 ] || fail "the letterboxed image differs from the headless screen in $differing pixels"
  xdotool key alt+Return
  wait_until size_is 1280x960 || fail "Alt+Enter did not leave full screen (the window is $(window_size))"
fi

# The end: a key on the error screen. In the editor, closing the window
# (Alt+F4 of the window manager) while the path dialog is open is kept
# until Abort brings the editor back, then asks the program's exit
# question; a second close ends the program. Without a window manager,
# SIGTERM ends it at once.
if [ "$mode" = editor ]; then
  xdotool mousemove --window "$window" 302 162 mousemove --window "$window" 300 160
  if [ -n "$wm_pid" ]; then
    xdotool key alt+F4
    wm_caught_up  # the close reaches the program before the key does
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || fail "a close in the path dialog ended the program"
    xdotool key a
    expect_window ../expected-quit.png "after a close in the path dialog and Abort"
    xdotool key alt+F4
  else
    kill -TERM "$app_pid"
  fi
  expect_end 0 "the close"
else
  expect_focus
  xdotool key space
  expect_end 1 "the key on the error screen"
fi
echo "PASS: window $mode"
