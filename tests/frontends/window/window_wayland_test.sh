#!/bin/bash
# The window under a real Wayland compositor: sway's headless backend,
# drawing with pixman, one session for the whole test. sway refuses to
# run as root, so as root the test makes an unprivileged user of its own
# and runs sway, the program and the tools as that user.
#
#   window_wayland_test.sh TONNAGER_BINARY BUILD_DIR INPUT_TOOL
#
# INPUT_TOOL: window_input, a keyboard and a pointer made through the
# compositor's virtual ones (the headless compositor has no devices).
#
# At output scale 1 (1400x1100): in a Wayland session with an X display
# too, the program opens its window on Wayland itself, at 1280x960, and
# shows the about screen as the headless run does, pixel for pixel;
# keys typed pass it, load a file and change a value, the title
# naming the file and its change, and the editor shows what it shows
# headless; Ctrl+F5 writes the screenshot; F11 and Alt+Enter go to full
# screen and back; a window resized by the compositor shows the picture
# centred, and the pointer moved onto a button and clicked there clicks
# it; the compositor's close asks whether to save the change, and No ends
# the program, the file as it was.
# The settings' video = x11 opens the window on the X display instead.
# At output scale 2 the window's picture, in device pixels, is the screen
# enlarged by 2, and full screen fills the device pixels' height.
# Exit 77 (skipped) when a tool is missing or the compositor cannot start.
set -u

binary=$(realpath "$1")
build=$(realpath "$2")
input_tool=$(realpath "$3")

source "$(dirname "$0")/window_lib.sh"
for tool in sway swaymsg grim jq convert identify compare; do
  command -v "$tool" >/dev/null || skip "'$tool' is not installed; the Wayland test needs sway, grim, jq and ImageMagick"
done
[ -f "$build/TONNAGER.GF" ] || skip "$build/TONNAGER.GF has not been built"
wait_seconds=30

# Who runs the session: the test's own user as root, else the caller.
test_user=tonnager-wayland-test
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || skip "'setpriv' is not installed"
  id "$test_user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$test_user" 2>/dev/null ||
    id "$test_user" >/dev/null 2>&1 || skip "could not make the user $test_user to run the compositor"
  as_user=(setpriv --reuid="$test_user" --regid="$(id -g "$test_user")" --clear-groups)
fi
chmod 755 "$work"
mkdir -p "$work/runtime" "$work/run/MECH2/MEK" "$work/bin" "$work/home" "$work/pictures"
# The program away from the build folder, which the user may not reach.
cp "$binary" "$work/bin/tonnager"
cp "$input_tool" "$work/bin/window_input"
[ -f "$build/tonnager-window.so" ] && cp "$build/tonnager-window.so" "$work/bin/"
cp "$build/TONNAGER.GF" "$work/run/"
printf '2\0002222222222222222222222222222222222222' | tr 2 '\062' >"$work/run/MECH2/MEK/TBR03.MEK"
cp "$work/run/MECH2/MEK/TBR03.MEK" "$work/original.MEK"
chmod 700 "$work/runtime"
[ ${#as_user[@]} -gt 0 ] && chown -R "$test_user" "$work/runtime" "$work/run" "$work/home" "$work/pictures"
[ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "$work/bin/tonnager" &&
  skip "$test_user cannot reach $work (a TMPDIR closed to other users?)"

session_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
             XDG_PICTURES_DIR="$work/pictures" XDG_CONFIG_HOME="$work/home/config")
# A sanitizer build's settings reach the program too.
for setting in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!setting:-}" ] && session_env+=("$setting=${!setting}")
done
as_session() { "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" "$@"; }

# The session's own processes, then the lib's (the program, Xvfb).
sway_pid=
input_pid=
stop_session() {
  [ -n "$input_pid" ] && kill "$input_pid" 2>/dev/null
  [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null
  cleanup
}
trap stop_session EXIT

cat >"$work/sway.config" <<'EOF'
output HEADLESS-1 resolution 1400x1100 position 0 0 scale 1
for_window [app_id="tonnager"] floating enable, border none
xwayland disable
EOF
chmod 644 "$work/sway.config"

sway_ready() {
  swaysock=$(ls "$work"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1)
  wayland=$(cd "$work/runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n 1)
  [ -n "$swaysock" ] && [ -n "$wayland" ] && as_session swaymsg -t get_version >/dev/null 2>&1
}
sway_ready_or_ended() { sway_ready || ! kill -0 "$sway_pid" 2>/dev/null; }
swaysock= wayland=
"${as_user[@]}" "${session_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
wait_until sway_ready_or_ended && sway_ready ||
  skip "sway's headless compositor did not start: $(tail -n 3 "$work/sway.log" | tr '\n' ' ')"

# The seat's keyboard and pointer, by window_input, its commands through a
# pipe; made before the program starts, as a desktop's are.
mkfifo "$work/input-in" "$work/input-out"
chmod 666 "$work/input-in" "$work/input-out"
(exec "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY="$wayland" "$work/bin/window_input" 1400 1100 \
  <"$work/input-in" >"$work/input-out" 2>"$work/input.log") &
input_pid=$!
exec 5>"$work/input-in" 6<"$work/input-out"
read -r -t "$wait_seconds" answer <&6 && [ "$answer" = ready ] ||
  fail "the virtual keyboard and pointer did not start: $(cat "$work/input.log")"
input() { echo "$@" >&5 && read -r -t "$wait_seconds" answer <&6 && [ "$answer" = done ] || fail "input $*: $answer"; }
# Away from where the window opens, until it is wanted there.
input move 5 5

# The program's window in the compositor's tree: "NAME X Y W H SHELL FULLSCREEN".
window_info() {
  as_session swaymsg -t get_tree 2>/dev/null | jq -r '.. | objects | select(.app_id? == "tonnager") |
    "\(.name)\t\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height) \(.shell) \(.fullscreen_mode)"' | head -n 1
}
window_shown() { [ -n "$(window_info)" ]; }
window_shown_or_app_ended() { window_shown || app_ended; }
geometry_is() { [ "$(window_info | cut -f 2)" = "$1" ]; }
expect_geometry() {  # "X Y W H SHELL FULLSCREEN" WHAT
  wait_until geometry_is "$1" || fail "$2: the window is '$(window_info | cut -f 2)', not '$1'"
}
title_is() { [ "$(window_info | cut -f 1)" = "$1" ]; }
expect_title() {  # TITLE WHAT
  wait_until title_is "$1" || fail "$2: the title is '$(window_info | cut -f 1)', not '$1'"
}

start_app() {  # ENVIRONMENT... -- ARGUMENTS...
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  (cd "$work/run" && exec "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY="$wayland" "${environment[@]}" \
    "$work/bin/tonnager" "$@" 2>"$work/stderr") &
  app_pid=$!
  wait_until window_shown_or_app_ended && window_shown ||
    fail "no window of the program appeared in the compositor's tree$(app_ended && echo ' (tonnager ended)')"
}

# The output (or the rectangle X,Y WxH of it, in its own units) as the
# compositor shows it, in device pixels.
capture() {  # FILE [RECTANGLE]
  as_session grim ${2:+-g "$2"} - >"$1" 2>/dev/null
}
# Waits until the rectangle of the output shows the expected picture, the
# rectangles of the screen given (x1,y1 x2,y2 at the picture's size) left
# out; the last capture kept in the build folder for a look.
window_equals() {  # EXPECTED RECTANGLE [MASK...]
  local expected=$1 rectangle=$2
  shift 2
  capture "$work/capture.png" "$rectangle" || return 1
  differing=$(differing_pixels "$work/capture.png" "$expected" "$@")
  [ "$differing" = 0 ]
}
expect_window() {  # WHAT EXPECTED RECTANGLE [MASK...]
  local what=$1
  shift
  differing=
  wait_until window_equals "$@" && return
  cp "$work/capture.png" "$build/window_wayland_capture.png" 2>/dev/null
  cp "$1" "$build/window_wayland_expected.png" 2>/dev/null
  fail "$what: the window differs from the headless screen in $differing pixels (capture: $build/window_wayland_capture.png)"
}

# The headless references, enlarged by 2: the about screen; the editor,
# after a load, after a step of SPEED and after a click on MAX WEIGHT's +1.
cd "$work/run" || fail "no working folder"
printf 'screenshot ../about.png pointer\nkey Space\nscreenshot ../empty.png pointer\nkey l\nkey y\nkey Enter\nkey y\nscreenshot ../loaded.png pointer\n' >../script
printf 'key Down\nkey Right\n' >>../script
printf 'screenshot ../editor.png pointer\nscreenshot ../plain.png\nclick 293 141\nscreenshot ../clicked.png pointer\n' >>../script
"$work/bin/tonnager" --headless --script ../script >/dev/null 2>"$work/headless.err" ||
  fail "headless reference run failed: $(cat "$work/headless.err")"
cp ../original.MEK MECH2/MEK/TBR03.MEK
for picture in about empty loaded editor; do convert "../$picture.png" -sample 200% "../$picture-2x.png"; done
# The animation runs on its own clock: its panel and the top-left pixel its
# first erasures touch are left out (at scale 2).
animation=(746,120,1221,627 0,0,1,1)

# Scale 1. An X display beside the compositor, as in a session with
# XWayland: the program still opens its window on Wayland.
x_display=()
if command -v Xvfb >/dev/null; then
  "${as_user[@]}" Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until display_written || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  x_display=(DISPLAY=":$(head -n 1 "$work/display")")
fi
start_app "${x_display[@]}" -- --stats
expect_geometry "60 70 1280 960 xdg_shell 0" "at its start"
expect_title Tonnager "before a load"
expect_window "the about screen" ../about-2x.png "60,70 1280x960"

# Keys: past the about screen, Load's default folder and its first file,
# then a step of SPEED; the title names the file and then its change.
input key space
expect_window "the editor" ../empty-2x.png "60,70 1280x960" "${animation[@]}"
for key in l y Return y; do input key $key; done
expect_title "Tonnager - TBR03.MEK" "after a load"
# Keys typed while the editor is still busy are dropped, as the DOS
# program drops them: the next ones wait for its screen.
expect_window "the editor after a load" ../loaded-2x.png "60,70 1280x960" "${animation[@]}"
input key Down
input key Right
expect_title "Tonnager - TBR03.MEK (changed)" "after a step"
expect_window "the editor after a step" ../editor-2x.png "60,70 1280x960" "${animation[@]}"

# Ctrl+F5: the screen as a picture of its own, the title telling where.
input key ctrl+F5
picture_written() { ls "$work"/pictures/tonnager-*.png >/dev/null 2>&1 && identify "$work"/pictures/tonnager-*.png >/dev/null 2>&1; }
wait_until picture_written || fail "Ctrl+F5 wrote no screenshot: $(ls "$work/pictures")"
differing=$(differing_pixels "$work"/pictures/tonnager-*.png ../plain.png 373,60,610,313 0,0,0,0)
[ "$differing" = 0 ] || fail "the screenshot differs from the headless one in $differing pixels"
case $(window_info | cut -f 1) in
  "Tonnager - screenshot saved as $work/pictures/tonnager-"*.png) ;;
  *) fail "the title does not tell where the screenshot went: $(window_info | cut -f 1)" ;;
esac

# Resized by the compositor, the picture stays whole, centred.
as_session swaymsg '[app_id="tonnager"] resize set 900 700' >/dev/null
wait_until eval '[ "$(window_info | cut -f 2 | cut -d " " -f 3,4)" = "900 700" ]' ||
  fail "the compositor's resize left the window at $(window_info | cut -f 2)"
read -r x y _ < <(window_info | cut -f 2)
expect_window "the resized window" ../editor.png "$((x + 130)),$((y + 110)) 640x480" 373,60,610,313 0,0,0,0
# The pointer onto MAX WEIGHT's +1 button, at (293, 141) of the screen,
# through the picture's offset in the window, and a click there.
input move $((x + 130 + 293)) $((y + 110 + 141))
input click
expect_window "after a click" ../clicked.png "$((x + 130)),$((y + 110)) 640x480" 373,60,610,313 0,0,0,0

# Full screen by F11 and back by Alt+Enter, to the size it had; the
# pointer, which full screen took, back onto the button.
input key F11
expect_geometry "0 0 1400 1100 xdg_shell 1" "after F11"
input key alt+Return
expect_geometry "$x $y 900 700 xdg_shell 0" "after Alt+Enter"
input move $((x + 130 + 293)) $((y + 110 + 141))
expect_window "back from full screen" ../clicked.png "$((x + 130)),$((y + 110)) 640x480" 373,60,610,313 0,0,0,0

# The compositor's close asks whether to save the change (a question in
# the middle of the editor, which headless has no close for); No ends.
question=(220,190,420,275)
question_shown() {
  capture "$work/capture.png" "$((x + 130)),$((y + 110)) 640x480" || return 1
  [ "$(differing_pixels "$work/capture.png" ../clicked.png 373,60,610,313 0,0,0,0 "${question[0]}")" = 0 ] &&
    convert "$work/capture.png" -crop 200x85+220+190 ../asked.png && convert ../clicked.png -crop 200x85+220+190 ../unasked.png &&
    [ "$(differing_pixels ../asked.png ../unasked.png)" -gt 1000 ]
}
as_session swaymsg '[app_id="tonnager"] kill' >/dev/null
wait_until question_shown || fail "the compositor's close showed no question"
app_ended && fail "the compositor's close ended the program without asking"
input key n
expect_end 0 "No to the save question"
cmp -s MECH2/MEK/TBR03.MEK ../original.MEK || fail "No to the save question wrote the variant file"
grep -q '^tonnager: start to first frame: [0-9]* ms' "$work/stderr" ||
  fail "no first frame: $(grep 'first frame' "$work/stderr")"

# The settings file's video = x11 still chooses X11 in the Wayland
# session: the window opens on the X display, not in the compositor.
if [ ${#x_display[@]} -gt 0 ] && command -v xdotool >/dev/null; then
  mkdir -p "$work/home/config/tonnager"
  echo 'video = x11' >"$work/home/config/tonnager/tonnager.conf"
  [ ${#as_user[@]} -gt 0 ] && chown -R "$test_user" "$work/home/config"
  (cd "$work/run" && exec "${as_user[@]}" "${session_env[@]}" WAYLAND_DISPLAY="$wayland" "${x_display[@]}" \
    "$work/bin/tonnager" 2>"$work/stderr") &
  app_pid=$!
  on_x() { as_session "${x_display[@]}" xdotool search --name '^Tonnager$' >/dev/null 2>&1; }
  wait_until on_x || fail "with video = x11 no window opened on the X display"
  window_shown && fail "with video = x11 the window opened in the compositor"
  kill -TERM "$app_pid"
  expect_end 0 "SIGTERM"
  rm "$work/home/config/tonnager/tonnager.conf"
fi

# Scale 2, the driver named: the picture in device pixels the screen
# enlarged by 2, in a window of 640x480 of the output's units.
as_session swaymsg output HEADLESS-1 scale 2 >/dev/null
input move 5 5
start_app SDL_VIDEODRIVER=wayland -- --stats
expect_geometry "30 35 640 480 xdg_shell 0" "at scale 2"
expect_window "the about screen at scale 2" ../about-2x.png "30,35 640x480"
[ "$(identify -format '%wx%h' "$work/capture.png")" = 1280x960 ] ||
  fail "at scale 2 the capture is $(identify -format '%wx%h' "$work/capture.png"), not 1280x960 device pixels"
# Full screen, smooth, fills the output's 1400 device pixels across (its
# height would take 1466): 1400x1050 in the middle, black above and below,
# the picture the screen enlarged smoothly from blocks of 3, as smooth
# scaling enlarges it (the sharp pointer left out).
input key F11
expect_geometry "0 0 700 550 xdg_shell 1" "after F11 at scale 2"
# The pointer, now over the window, to the middle: screen pixel (320, 240).
input move 700 550
convert ../about.png -sample 300% -filter point -interpolate bilinear -distort Resize 1400x1050 +repage \
  -fill black -draw "rectangle 695,520 745,580" ../about-smooth.png
filled() {
  capture "$work/capture.png" || return 1
  [ "$(convert "$work/capture.png" -crop 1400x25+0+0 -format '%[max]' info:)" = 0 ] &&
    [ "$(convert "$work/capture.png" -crop 1400x25+0+1075 -format '%[max]' info:)" = 0 ] &&
    convert "$work/capture.png" -crop 1400x1050+0+25 +repage -fill black -draw "rectangle 695,520 745,580" ../inside.png &&
    [ "$(compare -metric AE -fuzz 2% ../inside.png ../about-smooth.png null: 2>&1)" = 0 ]
}
wait_until filled || {
  cp "$work/capture.png" "$build/window_wayland_capture.png"
  fail "full screen at scale 2 does not fill 1400x1050 device pixels in the middle (capture: $build/window_wayland_capture.png)"
}
kill -TERM "$app_pid"
expect_end 0 "SIGTERM"
echo "PASS: window under Wayland"
