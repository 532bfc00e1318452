#!/bin/bash
# The Windows build's window under wine, on a private Xvfb with openbox,
# driven by real X events (xdotool) and captured with ImageMagick: the about
# screen equals what a headless run of the same tonnager.exe shows (scaled
# by 2); Space, then the Load command by keys loads the first demo variant;
# a key and a click on SPEED's +1 button step it and the window equals the
# headless screen after the same input; Ctrl+F5 writes a screenshot equal
# to the headless one; S O saves (the speed byte and no other changes);
# closing the window asks the exit question (its capture kept in
# BUILD_WINDOWS_DIR), Y and a key on the closing screen end with status 0.
#   window_test.sh TONNAGER_EXE BUILD_WINDOWS_DIR
# Exit 77 (skipped) when Xvfb, xdotool, openbox or ImageMagick is missing.
set -u
exe=$1
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine_lib.sh"
wine_prepare "$out"
binary="$here/wine_program.sh"
source "$here/../frontends/window/window_lib.sh"
require_tools Xvfb xdotool xwininfo import convert identify openbox
demo=$out/native/demo

start_display 1400x1100
# Wine's desktop process takes the display its server started with: a
# server left by the tests without a display goes first.
wine_stop
wineserver -w
start_wm
# A wine server left from an earlier step knows no display: start anew.
wine_stop
mkdir "$work/run"
cp -r "$demo/." "$work/run/"
cd "$work/run" || fail "no working folder"

# The references: the same program, headless, with the same input.
cat >../script <<'SCRIPT'
move 100 50
screenshot ../about.png pointer
key Space
key L
key Y
key Enter
key Y
key Down
key Right
click 293 181
move 100 50
screenshot ../stepped.png pointer
screenshot ../stepped-plain.png
SCRIPT
mkdir ../headless
cp -r "$demo/." ../headless/
(cd ../headless && "$binary" "$exe" --headless --script ../script >/dev/null 2>"$work/headless.err") ||
  fail "the headless reference run failed: $(cat "$work/headless.err")"
convert ../about.png -sample 200% ../expected-about.png
convert ../stepped.png -sample 200% ../expected-stepped.png
original=$(od -An -tu1 -j4 -N1 MECH2/MEK/DRW00.MEK | tr -d ' ')

# The animation runs on its own clock: its panel is left out.
differing_at_scale2() { differing_pixels "$1" "$2" 746,120,1221,627 0,0,1,1; }
capture_kept="$out/window-wine-capture.png"

start_app "$exe" --scale 2
wait_until size_is 1280x960 || fail "the window is $(window_size), not 1280x960 at --scale 2"
xdotool mousemove --window "$window" 202 102 mousemove --window "$window" 200 100
expect_window ../expected-about.png "the about screen"

xdotool key space l y Return y
expect_title "Tonnager - DRW00.MEK" "the load"
xdotool key Down Right
xdotool mousemove --window "$window" 586 362 click 1
xdotool mousemove --window "$window" 202 102 mousemove --window "$window" 200 100
expect_title "Tonnager - DRW00.MEK (changed)" "the steps"
expect_window ../expected-stepped.png "after a key and a click"

xdotool key ctrl+F5
wait_until bash -c "xdotool getwindowname $window | grep -q 'screenshot saved as'" ||
  fail "Ctrl+F5 did not tell of a screenshot: $(xdotool getwindowname "$window")"
saved=$(xdotool getwindowname "$window" | sed 's/^Tonnager - screenshot saved as //')
picture=$(winepath -u "$saved" 2>/dev/null)
wait_until identify "$picture" >/dev/null 2>&1 || fail "the screenshot $saved cannot be read"
differing=$(differing_pixels "$picture" ../stepped-plain.png 373,60,610,313 0,0,0,0)
[ "$differing" = 0 ] || fail "the screenshot differs from the headless one in $differing pixels"
rm -f "$picture"

xdotool key s o
saved_speed() { [ "$(od -An -tu1 -j4 -N1 MECH2/MEK/DRW00.MEK | tr -d ' ')" = $((original + 2)) ]; }
wait_until saved_speed || fail "S O did not save the speed $((original + 2))"
cmp -l "$demo/MECH2/MEK/DRW00.MEK" MECH2/MEK/DRW00.MEK | awk '$1 != 5 { bad = 1 } END { exit bad }' ||
  fail "the save changed more than the speed byte"

xdotool key alt+F4
wm_caught_up  # the close reaches the program before the key does
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "closing the window ended the program without its question"
import -window "$window" "$out/window-close-question.png" 2>/dev/null
xdotool key y
sleep 0.5
xdotool key space
expect_end 0 "the close question answered Y, then the closing screen"
wine_stop
echo "PASS: window under wine"
