#!/bin/bash
# The window against DOSBox, side by side: each round starts, each under an
# Xvfb of its own (1400x1050) at the same time,
# - Tonnager in full screen, crisp scaling (2x, 1280x960 in the middle),
# - Tonnager in full screen, smooth scaling (1400x1050), scaled by the
#   program (as on a display that draws in software, such as Xvfb),
# - the same scaled by the display (TONNAGER_SMOOTH_SCALING=display, as on
#   a display with graphics hardware; here Xvfb does it in software),
# - Debian's dosbox running a 17-byte program of its own (B8 12 00 CD 10
#   B4 01 CD 16 74 FA B4 00 CD 16 CD 20: set mode 12h, the same 640x480
#   16-colour mode, then ask INT 16h function 1 whether a key is waiting
#   until one is), the way a DOS program waits for a key,
# - the floor (floor.c, built here): the least an X client does for what
#   the waiting window does, woken 18.2 times a second to put a rectangle
#   of 288x288 pixels through MIT-SHM into a window of 1400x1050 (the
#   animation changes some 80 blocks of 16x16 screen pixels a step, 81,000
#   pixels at the crisp window's scale of 2),
# then, Space having taken both Tonnagers past the about screen to the
# editor with its animation running, measures the processor time of all
# four over the same SECONDS, from the scheduler's nanosecond count of
# every thread in /proc/PID/task/*/schedstat, and that of each Tonnager's
# Xvfb beside it. Then 30 Up/Down keys 0.2 s
# apart to the crisp one, for key to screen (--stats). Last, each under a
# fresh Xvfb at the same time, Tonnager and DOSBox started as a player
# starts them (no options), timed by firstpixel.c (built here) from the
# start to the window being there and to its first non-black pixel.
#
#   bench/window/run.sh BUILD_DIR/tonnager [ROUNDS] [SECONDS]   (3 and 10)
#
# Prints one line a round ("round N: crisp% smooth% dosbox% ...") and then
# min, median and max over the rounds of each figure and ratio:
# - processor time while waiting, as a share of one core, of the program
#   and of its display server;
# - smooth / crisp, Tonnager / DOSBox, Tonnager / the floor;
# - start to first picture, Tonnager / DOSBox;
# - start to window shown: from the spawn to the window being mapped, as
#   xdotool first finds it, for both programs (Tonnager's own --stats figure,
#   from its start to its first present, beside it);
# - key to screen, from --stats: from the SDL timestamp of a key to the
#   first present after the program drew something following it.
#
# Builds only its two small X clients, with cc. TONNAGER.GF is taken from
# the binary's folder. A figure whose label names a goal that its median
# misses is marked "missed".
set -u

binary=$(realpath "${1:?usage: run.sh PATH/TO/tonnager [ROUNDS] [SECONDS]}")
rounds=${2:-3}
seconds=${3:-10}
graphics="$(dirname "$binary")/TONNAGER.GF"
keys=30

for tool in Xvfb xdotool dosbox cc; do
  command -v "$tool" >/dev/null || { echo "run.sh: '$tool' is not installed" >&2; exit 1; }
done
[ -f "$graphics" ] || { echo "run.sh: no $graphics" >&2; exit 1; }

source "$(dirname "$0")/common.sh" tonnager-bench
here="$(cd "$(dirname "$0")" && pwd)"
for client in floor firstpixel; do
  cc -O2 -Wall -Wextra -o "$work/$client" "$here/$client.c" -lxcb -lxcb-shm ||
    { echo "run.sh: $client.c did not build (libxcb-shm0-dev?)" >&2; exit 1; }
done

# -noreset: as a desktop's server, which never resets between clients. By
# default Xvfb resets whenever its last client leaves, and a program that
# connects meanwhile (after one of xdotool's looks for the window) waits
# some 25 ms for the reset to end.
start_xvfb() {  # name: sets DISPLAY_<name>
  Xvfb -noreset -displayfd 3 -screen 0 1400x1050x24 -nolisten tcp 3>"$work/$1.display" 2>/dev/null &
  pids+=($!)
  printf -v "XPID_$1" '%s' "$!"
  # The number is whole once its line has ended.
  for _ in $(seq 100); do
    [ "$(wc -l <"$work/$1.display")" -ge 1 ] && break
    sleep 0.05
  done
  [ "$(wc -l <"$work/$1.display")" -ge 1 ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
  printf -v "DISPLAY_$1" ':%s' "$(head -n 1 "$work/$1.display")"
}

# Milliseconds from now until a window whose name matches appears. Looks
# a few milliseconds apart: back to back, the looks' own start-ups and
# connections would take the processor and the display server from the
# program starting.
wait_window() {  # display pattern start_ms
  local window
  for _ in $(seq 2000); do
    window=$(DISPLAY=$1 xdotool search --name "$2" 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then
      echo "$(($(now_ms) - $3)) $window"
      return
    fi
    sleep 0.005
  done
  echo "run.sh: no window '$2' appeared" >&2
  cat "$work"/dosbox-*.txt >&2 2>/dev/null
  exit 1
}

mkdir -p "$work/dos"
printf '\xb8\x12\x00\xcd\x10\xb4\x01\xcd\x16\x74\xfa\xb4\x00\xcd\x16\xcd\x20' >"$work/dos/POLL.COM"

round() {  # number
  local r=$1 folder
  for name in crisp smooth display dosbox floor; do start_xvfb "$name"; done
  for name in crisp smooth display; do
    folder="$work/$name-$r"
    mkdir -p "$folder/MECH2/MEK"
    cp "$graphics" "$folder/"
    # A variant folder, so that the start finds one and asks nothing.
    printf '%040d' 0 >"$folder/MECH2/MEK/TBR03.MEK"
  done
  local start crisp smooth display crisp_shown crisp_window smooth_window display_window
  # name scaling smooth-scaling-by: sets <name> to its pid, <name>_shown and <name>_window
  start_tonnager() {
    local display_of="DISPLAY_$1"
    start=$(now_ms)
    (cd "$work/$1-$r" && DISPLAY=${!display_of} TONNAGER_SMOOTH_SCALING=$3 \
      exec "$binary" --stats --fullscreen --scaling "$2" 2>stats.txt) &
    printf -v "$1" '%s' "$!"
    pids+=($!)
    read -r "$1_shown" "$1_window" < <(wait_window "${!display_of}" '^Tonnager$' "$start")
  }
  start_tonnager crisp crisp program
  start_tonnager smooth smooth program
  start_tonnager display smooth display
  mkdir -p "$work/dosbox-home-$r"
  start=$(now_ms)
  HOME="$work/dosbox-home-$r" SDL_AUDIODRIVER=dummy DISPLAY=$DISPLAY_dosbox \
    dosbox -c "mount c $work/dos" -c "c:" -c "POLL.COM" >"$work/dosbox-$r.txt" 2>&1 &
  local dos=$!
  pids+=($dos)
  read -r dosbox_shown _ < <(wait_window "$DISPLAY_dosbox" 'DOSBox' "$start")
  DISPLAY=$DISPLAY_floor "$work/floor" 1400 1050 288 288 &
  local floor=$!
  pids+=($floor)
  sleep 0.5
  DISPLAY=$DISPLAY_crisp xdotool key --window "$crisp_window" space
  DISPLAY=$DISPLAY_smooth xdotool key --window "$smooth_window" space
  DISPLAY=$DISPLAY_display xdotool key --window "$display_window" space
  sleep 2
  local -A before after
  local began ended name
  local -A measured=([crisp]=$crisp [smooth]=$smooth [display]=$display [dos]=$dos [floor]=$floor
                     [xcrisp]=$XPID_crisp [xsmooth]=$XPID_smooth [xdisplay]=$XPID_display)
  began=$(now_ms)
  for name in "${!measured[@]}"; do before[$name]=$(cpu_ns "${measured[$name]}"); done
  sleep "$seconds"
  for name in "${!measured[@]}"; do after[$name]=$(cpu_ns "${measured[$name]}"); done
  ended=$(now_ms)
  for i in $(seq "$keys"); do
    if [ $((i % 2)) = 1 ]; then key=Down; else key=Up; fi
    DISPLAY=$DISPLAY_crisp xdotool key --window "$crisp_window" "$key"
    sleep 0.2
  done
  sleep 0.5
  kill -TERM "$crisp" "$smooth" "$display" "$dos" "$floor" 2>/dev/null
  wait "$crisp" "$smooth" "$display" "$dos" "$floor" 2>/dev/null
  local tonnager_picture dosbox_picture
  first_pictures "$r"
  local own latency
  own=$(sed -n 's/^tonnager: start to first frame: \([0-9]*\) ms/\1/p' "$work/crisp-$r/stats.txt")
  latency=$(sed -n 's/^tonnager: input to present: median \([0-9.]*\) ms.*/\1/p' "$work/crisp-$r/stats.txt")
  used() { echo $((${after[$1]} - ${before[$1]})); }
  awk -v r="$r" -v ms=$((ended - began)) -v c="$(used crisp)" -v s="$(used smooth)" -v p="$(used display)" \
      -v d="$(used dos)" -v f="$(used floor)" -v tp="$tonnager_picture" -v dp="$dosbox_picture" -v xc="$(used xcrisp)" -v xs="$(used xsmooth)" -v xp="$(used xdisplay)" \
      -v cs="$crisp_shown" -v ds="$dosbox_shown" -v own="${own:-0}" -v key="${latency:-0}" 'BEGIN {
    share = 100 / 1e6 / ms
    crisp = c * share; smooth = s * share; display = p * share; dos = d * share; floor = f * share
    xcrisp = xc * share; xsmooth = xs * share; xdisplay = xp * share
    printf "round %d: crisp %.2f smooth %.2f display %.2f dosbox %.2f floor %.2f x_crisp %.2f x_smooth %.2f x_display %.2f", r, crisp, smooth, display, dos, floor, xcrisp, xsmooth, xdisplay
    printf " smooth/crisp %.2f display/crisp %.2f both_display/crisp %.2f crisp/dosbox %.3f smooth/dosbox %.3f crisp/floor %.2f",
      smooth / crisp, display / crisp, (display + xdisplay) / (crisp + xcrisp), crisp / dos, smooth / dos, crisp / floor
    printf " shown %d dosbox_shown %d shown/dosbox %.2f own_first_frame %d key %.1f", cs, ds, cs / ds, own, key
    printf " picture %.1f dosbox_picture %.1f picture/dosbox %.2f\n", tp, dp, tp / dp }'
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  pids=()
}

# Tonnager and DOSBox started at the same time, each under a fresh Xvfb,
# as a player starts them; sets tonnager_picture and dosbox_picture to
# their starts to first picture in ms.
first_pictures() {  # round
  local folder="$work/first-$1"
  mkdir -p "$folder/home"
  cp "$graphics" "$folder/"
  start_xvfb "first_tonnager"
  start_xvfb "first_dosbox"
  (cd "$folder" && HOME="$folder/home" DISPLAY=$DISPLAY_first_tonnager \
    "$work/firstpixel" Tonnager "$binary" >"$folder/tonnager.txt" 2>/dev/null) &
  local waiting_tonnager=$!
  HOME="$folder/home" SDL_AUDIODRIVER=dummy DISPLAY=$DISPLAY_first_dosbox \
    "$work/firstpixel" DOSBox dosbox -c "mount c $work/dos" -c "c:" -c "POLL.COM" >"$folder/dosbox.txt" 2>/dev/null
  wait "$waiting_tonnager"
  local started
  for started in "$folder/tonnager.txt" "$folder/dosbox.txt"; do
    [ -s "$started" ] && pids+=("$(sed -n 2p "$started")")
  done
  tonnager_picture=$(awk 'NR == 1 { print $4 }' "$folder/tonnager.txt")
  dosbox_picture=$(awk 'NR == 1 { print $4 }' "$folder/dosbox.txt")
}

echo "Window figures: $rounds rounds of $seconds s side by side, each under its own Xvfb 1400x1050, $(nproc) processors"
for ((r = 1; r <= rounds; r++)); do round "$r"; done | tee "$work/rounds.txt"

echo "  figure                                                              min    median       max"
spread crisp "waiting, animating, full screen crisp" "% of a core"
spread smooth "waiting, animating, full screen smooth, the program scales" "% of a core"
spread display "waiting, the same, the display scales" "% of a core"
spread x_crisp "  its display server (Xvfb), crisp" "% of a core"
spread x_smooth "  its display server, smooth, the program scales" "% of a core"
spread x_display "  its display server, smooth, scaling in software" "% of a core"
spread dosbox "DOSBox busy-polling the keyboard in mode 12h" "% of a core"
spread floor "the floor: 18.2 MIT-SHM puts of 288x288 pixels a second" "% of a core"
spread smooth/crisp "ratio smooth / crisp, the program scales (goal <= 1.2)" ""
spread display/crisp "ratio smooth / crisp, the display scales (goal <= 1)" ""
spread both_display/crisp "  the same with each one's display server" ""
spread crisp/dosbox "ratio Tonnager crisp / DOSBox (goal <= 0.05)" ""
spread smooth/dosbox "ratio Tonnager smooth / DOSBox" ""
spread crisp/floor "ratio Tonnager crisp / the floor (goal <= 2)" ""
spread shown "start to window shown, Tonnager" "ms"
spread dosbox_shown "start to window shown, DOSBox" "ms"
spread shown/dosbox "ratio start to window shown Tonnager / DOSBox" ""
spread own_first_frame "start to first present, Tonnager's --stats (goal < 50)" "ms"
spread key "key to screen, median of $keys keys" "ms"
spread picture "start to first picture, Tonnager" "ms"
spread dosbox_picture "start to first picture, DOSBox" "ms"
spread picture/dosbox "ratio first picture Tonnager / DOSBox (goal <= 0.8)" ""
