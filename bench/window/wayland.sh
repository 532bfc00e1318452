#!/bin/bash
# The window under Wayland against the same under X11, side by side: one
# sway headless compositor (pixman, 1400x1050) and one Xvfb of the same
# size for the whole run, and each round starts Tonnager in full screen,
# crisp (2x, 1280x960 in the middle), on both at once (SDL_VIDEODRIVER
# wayland and x11), takes both past the about screen to the editor with
# its animation running, and measures the processor time of both programs
# and of their display servers over the same SECONDS, from the scheduler's
# nanosecond count of every thread in /proc/PID/task/*/schedstat.
#
#   bench/window/wayland.sh BUILD_DIR/tonnager [ROUNDS] [SECONDS]   (3 and 10)
#
# The keyboard under Wayland is the window test's window_input (built in
# BUILD_DIR/tests/frontends/window), there before the program starts.
#
# Prints one line a round and then min, median and max over the rounds:
# - processor time while waiting, as a share of one core, of each program
#   and of its display server, and the ratio Wayland / X11, alone and with
#   the servers;
# - start to window shown (from the spawn until the compositor's tree, or
#   xdotool, has the window) and Tonnager's own start to first present
#   (--stats), under each.
#
# sway refuses to run as root: as root the compositor and the Wayland
# Tonnager run as the user tonnager-wayland-test (made when missing, as
# the Wayland test does). Builds nothing. TONNAGER.GF is taken from the
# binary's folder.
set -u

binary=$(realpath "${1:?usage: wayland.sh PATH/TO/tonnager [ROUNDS] [SECONDS]}")
rounds=${2:-3}
seconds=${3:-10}
graphics="$(dirname "$binary")/TONNAGER.GF"

for tool in sway swaymsg jq Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "wayland.sh: '$tool' is not installed" >&2; exit 1; }
done
[ -f "$graphics" ] || { echo "wayland.sh: no $graphics" >&2; exit 1; }
input_tool="$(dirname "$binary")/tests/frontends/window/window_input"
[ -x "$input_tool" ] || { echo "wayland.sh: no $input_tool" >&2; exit 1; }

source "$(dirname "$0")/common.sh" tonnager-wayland-bench
die() { echo "wayland.sh: $*" >&2; exit 1; }

as_user=()
if [ "$(id -u)" = 0 ]; then
  user=tonnager-wayland-test
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
    die "could not make the user $user"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
fi
chmod 755 "$work"
mkdir -p "$work/runtime" "$work/home" "$work/bin"
cp "$binary" "$work/bin/tonnager"
cp "$input_tool" "$work/bin/window_input"
[ -f "$(dirname "$binary")/tonnager-window.so" ] && cp "$(dirname "$binary")/tonnager-window.so" "$work/bin/"
chmod 700 "$work/runtime"
[ ${#as_user[@]} -gt 0 ] && chown -R "$user" "$work/runtime" "$work/home"
printf 'output HEADLESS-1 resolution 1400x1050 position 0 0\nxwayland disable\n' >"$work/sway.config"
chmod 644 "$work/sway.config"
session=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime")

"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway=$!
pids+=($sway)
for _ in $(seq 200); do
  swaysock=$(ls "$work"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1)
  wayland=$(cd "$work/runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n 1)
  [ -n "$swaysock" ] && [ -n "$wayland" ] && break
  sleep 0.05
done
[ -n "$swaysock" ] && [ -n "$wayland" ] || die "sway did not start: $(tail -n 3 "$work/sway.log")"
in_session() { "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" "$@"; }
# A keyboard for the seat for the whole run (see the Wayland test).
mkfifo "$work/input"
chmod 666 "$work/input"
(exec "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" "$work/bin/window_input" 1400 1050 \
  <"$work/input" >/dev/null 2>&1) &
pids+=($!)
exec 5>"$work/input"

Xvfb -noreset -displayfd 3 -screen 0 1400x1050x24 -nolisten tcp 3>"$work/x.display" 2>/dev/null &
xvfb=$!
pids+=($xvfb)
for _ in $(seq 100); do
  [ "$(wc -l <"$work/x.display")" -ge 1 ] && break
  sleep 0.05
done
x_display=":$(head -n 1 "$work/x.display")"

# Milliseconds from start_ms until the window is there; looks a few
# milliseconds apart (see run.sh).
shown_wayland() {  # start_ms
  for _ in $(seq 2000); do
    if in_session swaymsg -t get_tree 2>/dev/null | jq -e '.. | objects | select(.app_id? == "tonnager")' >/dev/null; then
      echo $(($(now_ms) - $1))
      return
    fi
    sleep 0.005
  done
  die "no Wayland window appeared"
}
shown_x11() {  # start_ms
  local window
  for _ in $(seq 2000); do
    window=$(DISPLAY=$x_display xdotool search --name '^Tonnager$' 2>/dev/null | head -n 1)
    if [ -n "$window" ]; then
      echo "$(($(now_ms) - $1)) $window"
      return
    fi
    sleep 0.005
  done
  die "no X11 window appeared"
}

round() {  # number
  local r=$1 start wayland_pid x11_pid wayland_shown x11_shown x11_window
  mkdir -p "$work/wayland-$r" "$work/x11-$r"
  cp "$graphics" "$work/wayland-$r/"
  cp "$graphics" "$work/x11-$r/"
  [ ${#as_user[@]} -gt 0 ] && chown -R "$user" "$work/wayland-$r"
  start=$(now_ms)
  (cd "$work/wayland-$r" && exec "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" SDL_VIDEODRIVER=wayland \
    "$work/bin/tonnager" --stats --fullscreen --scaling crisp 2>stats.txt) &
  wayland_pid=$!
  pids+=($wayland_pid)
  wayland_shown=$(shown_wayland "$start")
  start=$(now_ms)
  (cd "$work/x11-$r" && DISPLAY=$x_display SDL_VIDEODRIVER=x11 exec "$binary" --stats --fullscreen --scaling crisp \
    2>stats.txt) &
  x11_pid=$!
  pids+=($x11_pid)
  read -r x11_shown x11_window < <(shown_x11 "$start")
  sleep 0.5
  echo "key space" >&5
  DISPLAY=$x_display xdotool key --window "$x11_window" space
  sleep 2
  local -A before after
  local -A measured=([wayland]=$wayland_pid [x11]=$x11_pid [sway]=$sway [xvfb]=$xvfb)
  local began ended name
  began=$(now_ms)
  for name in "${!measured[@]}"; do before[$name]=$(cpu_ns "${measured[$name]}"); done
  sleep "$seconds"
  for name in "${!measured[@]}"; do after[$name]=$(cpu_ns "${measured[$name]}"); done
  ended=$(now_ms)
  kill -TERM "$wayland_pid" "$x11_pid" 2>/dev/null
  wait "$wayland_pid" "$x11_pid" 2>/dev/null
  first() { sed -n 's/^tonnager: start to first frame: \([0-9]*\) ms/\1/p' "$work/$1-$r/stats.txt"; }
  used() { echo $((${after[$1]} - ${before[$1]})); }
  awk -v r="$r" -v ms=$((ended - began)) -v w="$(used wayland)" -v x="$(used x11)" -v sw="$(used sway)" \
      -v xv="$(used xvfb)" -v ws="$wayland_shown" -v xs="$x11_shown" -v wf="$(first wayland)" -v xf="$(first x11)" 'BEGIN {
    share = 100 / 1e6 / ms
    w *= share; x *= share; sw *= share; xv *= share
    printf "round %d: wayland %.2f x11 %.2f sway %.2f xvfb %.2f wayland/x11 %.2f both_wayland/x11 %.2f", r, w, x, sw, xv, w / x, (w + sw) / (x + xv)
    printf " wayland_shown %d x11_shown %d wayland_first %d x11_first %d\n", ws, xs, wf, xf }'
}

echo "Wayland window figures: $rounds rounds of $seconds s side by side, sway headless (pixman) and Xvfb at 1400x1050, $(nproc) processors, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; r++)); do round "$r"; done | tee "$work/rounds.txt"

echo "  figure                                                    min   median      max"
spread wayland "waiting, animating, full screen crisp, Wayland" "% of a core"
spread x11 "waiting, the same, X11" "% of a core"
spread sway "  the compositor (sway, pixman)" "% of a core"
spread xvfb "  the X server (Xvfb)" "% of a core"
spread wayland/x11 "ratio Wayland / X11, the program (goal <= 1)" ""
spread both_wayland/x11 "  the same with each one's display server" ""
spread wayland_shown "start to window shown, Wayland" "ms"
spread x11_shown "start to window shown, X11" "ms"
spread wayland_first "start to first present, Wayland (--stats, goal < 50)" "ms"
spread x11_first "start to first present, X11 (--stats)" "ms"
