#!/bin/bash
# Figures of the window build under Xvfb: processor time while the program
# waits (crisp and smooth scaling), start to first presented frame,
# key-to-screen latency, and, side by side in the same Xvfb, the processor
# time of DOSBox busy-polling the keyboard in the same 640x480 16-colour mode
# (when Debian's dosbox is installed).
#
#   bench/window/run.sh BUILD_DIR/tonnager [SECONDS]
#
# Builds nothing. TONNAGER.GF is taken from the binary's folder (the build
# writes it there); without it only the start-up error screen is measured.
set -u

binary=$(realpath "${1:?usage: run.sh PATH/TO/tonnager [SECONDS]}")
seconds=${2:-10}
graphics="$(dirname "$binary")/TONNAGER.GF"
keys=30

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "run.sh: '$tool' is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-bench.XXXXXX")
xvfb_pid=
app_pid=
dosbox_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
ticks_per_second=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Time on a processor of all threads of a process, in nanoseconds, from
# the scheduler's finer count.
cpu_nanoseconds() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { print n }'; }

# Processor time of process $1 over $seconds, as a percentage of one core:
# utime + stime (clock ticks), and the scheduler's count in brackets.
idle_share() {
  local pid=$1 ticks_before ticks_after ns_before ns_after
  ticks_before=$(cpu_ticks "$pid")
  ns_before=$(cpu_nanoseconds "$pid")
  sleep "$seconds"
  ticks_after=$(cpu_ticks "$pid")
  ns_after=$(cpu_nanoseconds "$pid")
  awk -v t=$((ticks_after - ticks_before)) -v hz="$ticks_per_second" -v s="$seconds" \
      -v ns=$((ns_after - ns_before)) \
    'BEGIN { printf "%.2f%% (scheduler: %.2f%%)", 100 * t / hz / s, 100 * ns / 1e9 / s }'
}

start_app() {  # folder [options...]
  local folder=$1
  shift
  mkdir -p "$folder"
  (cd "$folder" && exec "$binary" --stats "$@" 2>stats.txt) &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Tonnager$' | head -n 1)
  [ -n "$window" ] || { echo "run.sh: no window appeared" >&2; exit 1; }
  xdotool mousemove --window "$window" 700 700
}

end_app() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$app_pid" 2>/dev/null
  app_pid=
}

stat_line() { sed -n "s/^tonnager: $2: //p" "$1/stats.txt"; }

echo "Tonnager window under Xvfb (1400x1100 screen, scale 2, 1280x960), $(nproc) processors"

# The start-up error screen: one prompt waiting for a key, from a copy of
# the program away from the TONNAGER.GF beside it.
mkdir -p "$work/bin"
cp "$binary" "$work/bin/tonnager"
built=$binary
binary=$work/bin/tonnager
start_app "$work/error"
binary=$built
sleep 1
error_idle=$(idle_share "$app_pid")
xdotool key space
end_app
echo "  waiting on the start-up error screen: $error_idle of one core over ${seconds} s"
echo "  start to first frame (error screen):  $(stat_line "$work/error" 'start to first frame')"

if [ ! -f "$graphics" ]; then
  echo "  (no $graphics: editor figures skipped)"
  exit 0
fi

# The editor screen with its animation running, then arrow keys that move
# the indicator, one every 0.2 s.
mkdir -p "$work/editor"
cp "$graphics" "$work/editor/"
start_app "$work/editor"
sleep 0.5
xdotool key space
sleep 1
editor_idle=$(idle_share "$app_pid")
server_idle=$(idle_share "$xvfb_pid")
for i in $(seq "$keys"); do
  if [ $((i % 2)) = 1 ]; then xdotool key Down; else xdotool key Up; fi
  sleep 0.2
done
sleep 0.5
kill -TERM "$app_pid"
end_app
echo "  waiting in the editor, animation running: $editor_idle of one core over ${seconds} s"
echo "  (Xvfb meanwhile, drawing what it is sent: $server_idle of one core)"
echo "  start to first frame (about screen):  $(stat_line "$work/editor" 'start to first frame')"
echo "  frames presented in the editor run:   $(stat_line "$work/editor" 'frames presented')"
echo "  key to screen, $keys arrow keys:       $(stat_line "$work/editor" 'input to present')"

# Smooth scaling over the whole screen, 1400x1050 at 2.19 times.
mkdir -p "$work/smooth"
cp "$graphics" "$work/smooth/"
start_app "$work/smooth" --scaling smooth --fullscreen
sleep 0.5
xdotool key space
sleep 1
smooth_idle=$(idle_share "$app_pid")
kill -TERM "$app_pid"
end_app
echo "  waiting in the editor, smooth scaling over the screen, animating: $smooth_idle of one core over ${seconds} s"

# Side by side: the editor waiting (crisp) and DOSBox running a 17-byte
# program that sets mode 12h and loops on INT 16h function 1 (is a key
# waiting?), both measured over the same seconds.
if ! command -v dosbox >/dev/null; then
  echo "  (no dosbox: the side-by-side figures are skipped)"
  exit 0
fi
mkdir -p "$work/dos" "$work/dosbox-home"
printf '\xb8\x12\x00\xcd\x10\xb4\x01\xcd\x16\x74\xfa\xb4\x00\xcd\x16\xcd\x20' >"$work/dos/POLL.COM"
HOME="$work/dosbox-home" SDL_AUDIODRIVER=dummy \
  dosbox -c "mount c $work/dos" -c "c:" -c "POLL.COM" -c "exit" >/dev/null 2>&1 &
dosbox_pid=$!
mkdir -p "$work/side"
cp "$graphics" "$work/side/"
start_app "$work/side"
sleep 0.5
xdotool key space
sleep 2
idle_share "$dosbox_pid" >"$work/dosbox-share" &
side_idle=$(idle_share "$app_pid")
wait $!
dosbox_idle=$(cat "$work/dosbox-share")
kill "$dosbox_pid" 2>/dev/null
kill -TERM "$app_pid"
end_app
echo "  side by side, Tonnager waiting in the editor (crisp): $side_idle of one core over ${seconds} s"
echo "  side by side, DOSBox polling INT 16h in mode 12h:    $dosbox_idle of one core"
awk -v t="${side_idle%%%*}" -v d="${dosbox_idle%%%*}" \
  'BEGIN { if (t > 0) printf "  side by side, Tonnager / DOSBox: 1/%.0f\n", d / t; else print "  side by side, Tonnager / DOSBox: Tonnager used no measurable time" }'
