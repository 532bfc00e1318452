#!/usr/bin/env bash
# Peak resident memory of the window build while it idles on the editor
# screen with the animation running, under Xvfb, in a fresh copy of the demo
# folder each run.
#
#   bench/window_memory.sh TONNAGER DEMO_DIR [RUNS] [IDLE_SECONDS]
#
# Prints "window_max_rss_kb MEDIAN" and "window_max_rss_kb_all ...", or
# "window_max_rss_kb unavailable (REASON)".
set -euo pipefail

usage="usage: bench/window_memory.sh TONNAGER DEMO_DIR [RUNS] [IDLE_SECONDS]"
tonnager="$(realpath -m "${1:?$usage}")"
demo="$(realpath -m "${2:?$usage}")"
runs="${3:-5}"
idle="${4:-3}"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_max_rss_kb unavailable ($tool is not installed)"
    exit 0
  fi
done
[ -x "$tonnager" ] || { echo "window memory bench: no program at $tonnager" >&2; exit 1; }
[ -f "$demo/TONNAGER.GF" ] || { echo "window memory bench: no TONNAGER.GF in $demo" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-winmem.XXXXXX")"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_display() {
  local n
  for ((n = 90; n < 190; n++)); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return
    fi
  done
  return 1
}

display=":$(free_display)" || { echo "window memory bench: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for ((i = 0; i < 100; i++)); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.05
done

peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

peaks=()
for ((r = 0; r < runs; r++)); do
  rm -rf "$work/run"
  cp -r "$demo" "$work/run"
  (cd "$work/run" && exec "$tonnager") >"$work/out.txt" 2>&1 &
  program_pid=$!
  window="$(timeout 20 xdotool search --sync --pid "$program_pid" --name '^Tonnager$' | head -n 1)" || true
  if [ -z "$window" ]; then
    echo "window memory bench: no window appeared" >&2
    cat "$work/out.txt" >&2
    exit 1
  fi
  sleep 0.5
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key space
  sleep "$idle"
  peaks+=("$(peak_kb "$program_pid")")
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
done
echo "window_max_rss_kb $(printf '%s\n' "${peaks[@]}" | median)"
echo "window_max_rss_kb_all ${peaks[*]}"
