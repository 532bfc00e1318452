#!/bin/bash
# The window on the desktops players have, under its own Xvfb: the size it
# opens at, resizing, full screen, the title, closing, and what happens
# without a window manager or without any display.
#
#   desktop_test.sh desktop|no_wm|no_display TONNAGER_BINARY BUILD_DIR
#
# desktop (openbox): on a 1366x768 and a 1920x1080 screen the window opens
#   at the largest whole scale whose window, decorations included, fits;
#   the title names the loaded file and its unsaved changes; a resized
#   window shows the picture centred and a click still hits its button;
#   full screen (Alt+Enter, F11) fills the height by default, and shows a
#   whole factor after F10 or with --scaling crisp; a close while the help
#   menu is open is asked once the editor is back: with a change not saved
#   whether to save it (Abort goes back, a second close ends, No ends, Yes
#   saves, ending without its notice), else the exit question, and a
#   confirmed close ends at once; a scale too large comes down, with a
#   word; a variant file given opens loaded past the about screen; a
#   window killed or destroyed by another client ends the program with
#   status 0.
# no_wm: without a window manager, Alt let go in another window does not
#   stay held; a flood of Alt+Enter leaves the window responsive: full
#   screen or not, and the next Alt+Enter switches.
# no_display: without a display the program says what to do and ends with
#   status 4.
# Exit 77 (skipped) when a tool is missing.
set -u

mode=$1
binary=$2
build=$3

source "$(dirname "$0")/window_lib.sh"
[ "$mode" = no_display ] || require_tools Xvfb xdotool xwininfo xprop import convert compare identify
[ "$mode" = desktop ] && require_tools openbox
[ "$mode" = no_display ] || [ -f "$build/TONNAGER.GF" ] || skip "$build/TONNAGER.GF has not been built"

mkdir -p "$work/run/MECH2/MEK"
cd "$work/run" || fail "no working folder"
cp "$build/TONNAGER.GF" . 2>/dev/null
# TBR03.MEK: MAX WEIGHT 50 and every other attribute 50.
printf '2\0002222222222222222222222222222222222222' | tr 2 '\062' >MECH2/MEK/TBR03.MEK
cp MECH2/MEK/TBR03.MEK ../original.MEK

# The animation runs on its own clock: its panel and the top-left pixel its
# first erasures touch are left out of comparisons (rectangles on the PC's
# screen).
animation=(373,60,610,313 0,0,0,0)
masked=("${animation[@]}")

has_frame_extents() {
  xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= [0-9]*, [0-9]*, [0-9]*, [0-9]'
}

# The window's frame lies on the screen.
expect_on_screen() {  # SCREEN_WIDTH SCREEN_HEIGHT
  local x y w h extents left right top bottom
  # openbox sets the extents a moment after it has framed the window.
  wait_until has_frame_extents || fail "openbox gave the window no frame extents"
  read -r x y w h < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents"
  if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] ||
     [ $((x + w + right)) -gt "$1" ] || [ $((y + h + bottom)) -gt "$2" ]; then
    fail "the ${w}x$h window at $x,$y with its frame ($extents) does not fit the $1x$2 screen"
  fi
}

# The window shows the expected picture: the rectangle WxH+X+Y of a capture
# equals it (within FUZZ, animation aside) and everything around is black.
window_shows() {  # EXPECTED W H X Y FUZZ
  import -window "$window" ../capture.png 2>/dev/null || return 1
  convert ../capture.png -crop "$2x$3+$4+$5" +repage ../inside.png 2>/dev/null || return 1
  local scaled_mask=() r
  for r in "${masked[@]}"; do
    scaled_mask+=("$(echo "$r" | awk -F, -v f="$2" '{ s = f / 640; printf "%d,%d %d,%d", $1*s, $2*s, ($3+1)*s, ($4+1)*s }')")
  done
  local draw=()
  for r in "${scaled_mask[@]}"; do draw+=(-draw "rectangle $r"); done
  convert ../inside.png -fill black "${draw[@]}" ../inside-masked.png
  convert "$1" -fill black "${draw[@]}" ../expected-masked.png
  differing=$(compare -metric AE -fuzz "$6" ../inside-masked.png ../expected-masked.png null: 2>&1)
  bars=$(convert ../capture.png -fill black -draw "rectangle $4,$5 $(($4 + $2 - 1)),$(($5 + $3 - 1))" \
    -format '%[max]' info: 2>/dev/null)
  [ "$differing" = 0 ] && [ "$bars" = 0 ]
}
expect_window_shows() {  # WHAT EXPECTED W H X Y [FUZZ]
  local what=$1
  shift
  wait_until window_shows "$@" "${6:-0}" && return
  cp ../capture.png "$build/window_${mode}_capture.png" 2>/dev/null
  cp ../inside-masked.png "$build/window_${mode}_inside.png" 2>/dev/null
  cp ../expected-masked.png "$build/window_${mode}_expected.png" 2>/dev/null
  fail "$what: $differing pixels differ, bars at most $bars (capture: $build/window_${mode}_capture.png)"
}

# Past the about screen, Load with the default folder and its first file.
load_first_variant() {
  xdotool mousemove --window "$window" 10 10
  expect_focus
  xdotool key space l y Return y
  expect_title "Tonnager - TBR03.MEK" "after a load"
}

run_desktop() {
  # The default size on the two screens, decorations included.
  for screen in 1920x1080:1280x960 1366x768:640x480; do
    start_display "${screen%%:*}"
    start_wm
    start_app --stats
    wait_until size_is "${screen##*:}" || fail "on ${screen%%:*} the window is $(window_size), not ${screen##*:}"
    screen_size=${screen%%:*}
    expect_on_screen "${screen_size%x*}" "${screen_size#*x}"
    [ "${screen%%:*}" = 1366x768 ] || kill "$app_pid"
  done
  expect_on_screen 1366 768
  expect_title Tonnager "before a load"

  # The same steps headless, for the pictures.
  printf 'screenshot ../about.png pointer\nkey Space\nkey l\nkey y\nkey Enter\nkey y\nclick 293 141\nscreenshot ../resized.png pointer\n' >../script
  printf 'key Left\nkey Right\nmove 100 50\nscreenshot ../full.png pointer\n' >>../script
  printf 'key h\nscreenshot ../help.png pointer\nkey e\nkey q\nscreenshot ../question.png pointer\n' >>../script
  "$binary" --headless --script ../script >/dev/null 2>"$work/headless.err" ||
    fail "headless reference run failed: $(cat "$work/headless.err")"
  convert ../full.png -sample 200% -filter point -interpolate bilinear -distort Resize 1024x768 +repage ../full-smooth.png

  load_first_variant

  # Resized to 900x700 the picture stays at scale 1, centred at (130, 110);
  # MAX WEIGHT's +1 button is at (293, 141) on the PC's screen.
  xdotool windowsize "$window" 900 700
  wait_until size_is 900x700 || fail "the window did not take the size 900x700 (it is $(window_size))"
  xdotool mousemove --window "$window" 425 253 mousemove --window "$window" 423 251 click 1
  expect_title "Tonnager - TBR03.MEK (changed)" "after a click on +1 in the resized window"
  expect_window_shows "the resized window" ../resized.png 640 480 130 110
  xdotool key Left
  expect_title "Tonnager - TBR03.MEK" "after a step back to the file's value"
  xdotool key Right
  expect_title "Tonnager - TBR03.MEK (changed)" "after a step"

  # Full screen fills the height by default: smooth, 1.6 times, through
  # blocks of 2 blended only at their edges. F10 switches to crisp at scale
  # 1 in the middle and says so in the title; F11 leaves full screen.
  xdotool key alt+Return
  wait_until size_is 1366x768 || fail "Alt+Enter did not make the window full screen (it is $(window_size))"
  xdotool mousemove --window "$window" 333 82 mousemove --window "$window" 331 80
  # The drawn pointer stays sharp; the reference blends it.
  masked=("${animation[@]}" 100,50,115,70)
  expect_window_shows "full screen, filling the height" ../full-smooth.png 1024 768 171 0 2%
  masked=("${animation[@]}")
  xdotool key F10
  expect_title "Tonnager - crisp scaling: whole pixels (F10 switches)" "after F10"
  xdotool mousemove --window "$window" 465 196 mousemove --window "$window" 463 194
  expect_window_shows "full screen, crisp after F10" ../full.png 640 480 363 144
  xdotool key F11
  wait_until size_is 900x700 || fail "F11 did not leave full screen (the window is $(window_size))"

  # A close while the help menu is open waits for the editor's screen; with
  # the change not saved it asks whether to save it, and Abort goes back.
  xdotool mousemove --window "$window" 232 162 mousemove --window "$window" 230 160
  xdotool key h
  expect_window_shows "the help menu" ../help.png 640 480 130 110
  xdotool key alt+F4
  wm_caught_up  # the close reaches the program before the key does
  handled_all_keys
  app_ended && fail "a close in the help menu ended the program"
  xdotool key e
  handled_all_keys
  app_ended && fail "the save question did not wait for an answer"
  xdotool key a
  expect_window_shows "the editor after Abort to the save question" ../full.png 640 480 130 110
  expect_title "Tonnager - TBR03.MEK (changed)" "after Abort"
  xdotool key alt+F4
  wm_caught_up
  handled_all_keys
  app_ended && fail "the first close ended the program"
  xdotool key alt+F4
  expect_end 0 "the second close"
  cmp -s MECH2/MEK/TBR03.MEK ../original.MEK || fail "closing twice with changes wrote the variant file"
  # Full screen smooth was scaled by the display only when asked to: Xvfb
  # draws in software.
  local by_display
  by_display=$(sed -n 's/^tonnager: frames presented: [0-9]*, \([0-9]*\) of them scaled by the display$/\1/p' "$work/stderr")
  if [ "${TONNAGER_SMOOTH_SCALING:-}" = display ]; then
    [ "${by_display:-0}" -gt 0 ] || fail "no frame was scaled by the display: $(grep frames "$work/stderr")"
  else
    [ "${by_display:-}" = 0 ] || fail "frames were scaled by a display that draws in software: $(grep frames "$work/stderr")"
  fi

  # No ends without saving, Yes saves as S does (without its notice), and
  # with nothing unsaved Yes to the exit question ends: each at once, with
  # no closing page or notice waiting for a key.
  local answers
  for answers in "Right:n" "Right:y" ":y"; do
    start_app
    load_first_variant
    if [ -n "${answers%%:*}" ]; then
      xdotool key "${answers%%:*}"
      expect_title "Tonnager - TBR03.MEK (changed)" "after a step"
    fi
    xdotool key alt+F4
    wm_caught_up
    handled_all_keys
    app_ended && fail "$answers: the close did not ask"
    # shellcheck disable=SC2086
    xdotool key ${answers#*:}
    expect_end 0 "the close answered $answers"
    case $answers in
      Right:y) [ "$(head -c 1 MECH2/MEK/TBR03.MEK)" = 3 ] || fail "Yes did not save the change" ;;
      *) cmp -s MECH2/MEK/TBR03.MEK ../original.MEK || fail "$answers: the close wrote the variant file" ;;
    esac
    cp ../original.MEK MECH2/MEK/TBR03.MEK
  done

  # A scale too large for the screen comes down to the largest that fits,
  # with a word why; a variant file given is loaded past the about screen.
  start_app --scale 2 MECH2/MEK/TBR03.MEK
  wait_until size_is 640x480 || fail "--scale 2 on 1366x768: the window is $(window_size), not 640x480"
  wait_until grep -q 'scale 2 (1280x960) does not fit the desktop; the window opens at scale 1$' "$work/stderr" ||
    fail "--scale 2 on 1366x768 was brought down without a word"
  xdotool mousemove --window "$window" 10 10
  expect_focus
  xdotool key space
  expect_title "Tonnager - TBR03.MEK" "with the variant file given"
  kill "$app_pid"
  expect_end 0 "SIGTERM"

  # --scaling crisp keeps whole pixels in full screen; F11 goes there.
  start_app --scaling crisp
  xdotool mousemove --window "$window" 10 10
  expect_focus
  xdotool key F11
  wait_until size_is 1366x768 || fail "F11 did not make the window full screen (it is $(window_size))"
  expect_window_shows "full screen with --scaling crisp" ../about.png 640 480 363 144
  xdotool key F11
  wait_until size_is 640x480 || fail "F11 did not leave full screen (the window is $(window_size))"
  kill "$app_pid"
  expect_end 0 "SIGTERM"

  # Another client kills the window's connection.
  start_app
  xdotool windowkill "$window"
  expect_end 0 "the window killed by another client"
  grep -q 'nothing was written' "$work/stderr" || fail "no word of the lost window: $(cat "$work/stderr")"

  # Another client destroys the window itself (through libX11, by ctypes).
  if command -v python3 >/dev/null; then
    start_app
    xdotool mousemove --window "$window" 10 10
    expect_focus
    xdotool key space
    python3 -c '
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XDestroyWindow(display, ctypes.c_ulong(int(sys.argv[1])))
x11.XSync(display, 0)' "$window" || fail "could not destroy the window from another client"
    expect_end 0 "the window destroyed by another client"
  fi
}

# The program has handled every key sent before (and every event before
# them, such as a close): F10 twice, each seen in
# the title, the second sent once the first showed (so in a later batch of
# events than anything before it). The scaling ends as it was in use.
scaling_notice_is() { case $(xdotool getwindowname "$window" 2>/dev/null) in "Tonnager - "$1" scaling"*) ;; *) return 1 ;; esac; }
handled_all_keys() {
  local first second
  xdotool key F10
  wait_until scaling_notice_is '*' || fail "F10 showed no scaling notice: $(xdotool getwindowname "$window")"
  first=$(xdotool getwindowname "$window" | sed 's/^Tonnager - \([a-z]*\).*/\1/')
  second=$([ "$first" = crisp ] && echo smooth || echo crisp)
  xdotool key F10
  wait_until scaling_notice_is "$second" || fail "a second F10 did not switch to $second scaling: $(xdotool getwindowname "$window")"
}

run_no_wm() {
  start_display 1366x768
  start_app
  xdotool mousemove --window "$window" 10 10
  expect_focus
  xdotool key space

  # Alt held while the focus goes to another window (it follows the pointer
  # here) and let go there: back in the window, Enter is Enter, not
  # Alt+Enter.
  if command -v xmessage >/dev/null; then
    xmessage -geometry 200x100+1100+600 'another window' &
    local other=$!
    wait_until xdotool search --onlyvisible --class Xmessage >/dev/null ||
      fail "the other window did not show"
    # The server hands each event to the window under the pointer, in the
    # order sent; the program has taken them all once F10 shows.
    xdotool keydown alt
    xdotool mousemove 1150 650
    xdotool keyup alt
    xdotool mousemove --window "$window" 20 20
    xdotool key Return
    handled_all_keys
    kill "$other"
    size_is 640x480 || fail "Enter after Alt was let go in another window changed the window to $(window_size)"
  fi
  local toggles=()
  for _ in $(seq 301); do toggles+=(alt+Return); done
  # Presses this close together partly count as a held key's repeats, so
  # the flood leaves either state; one more press then gives the other.
  xdotool key --delay 0 "${toggles[@]}"
  handled_all_keys
  local before after
  before=$(window_size)
  case $before in 1366x768) after=640x480 ;; 640x480) after=1366x768 ;;
    *) fail "after the flood of Alt+Enter the window is $before" ;;
  esac
  xdotool key alt+Return
  wait_until size_is "$after" || fail "after the flood one more Alt+Enter left the window at $(window_size)"
  kill -TERM "$app_pid"
  expect_end 0 "SIGTERM"
}

run_no_display() {
  local case status
  for case in unset empty; do
    if [ "$case" = unset ]; then
      env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$binary" 2>"$work/stderr"
    else
      env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY= "$binary" 2>"$work/stderr"
    fi
    status=$?
    [ "$status" = 4 ] || fail "DISPLAY $case: status $status, not 4"
    grep -q "DISPLAY is $( [ "$case" = unset ] && echo 'not set' || echo 'set but empty')" "$work/stderr" ||
      fail "DISPLAY $case: the message does not say so"
    grep -q -- '--headless' "$work/stderr" || fail "DISPLAY $case: the message does not say what to do"
  done
}

"run_$mode"
echo "PASS: window $mode"
