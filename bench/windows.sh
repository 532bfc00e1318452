#!/usr/bin/env bash
# The Windows edition under wine beside the native build, in the same run
# and on the same private Xvfb (1400x1100, the window at scale 2):
#
#   bench/windows.sh [BUILD_WINDOWS_DIR] [RUNS] [SECONDS]
#                                      (default build-windows, 5 runs, 10 s)
#
# For each edition, RUNS times in turn, in a fresh copy of the demo folder:
# - start to first frame: from --stats (the program's own count, from its
#   start to the first present), and as seen from outside, from the launch
#   to a window titled Tonnager showing more than black;
# - processor time over SECONDS waiting in the editor with the animation
#   running, as a share of one core (utime + stime); for wine, the other
#   processes of its prefix (its server, its desktop) over the same time
#   are given beside it;
# then Q, Y and a key end the program. Last, the sizes of the zip and the
# installer. Medians, with every run. Builds nothing: scripts/windows.sh
# first.
set -uo pipefail
cd "$(dirname "$0")/.."
out=$(cd "${1:-build-windows}" && pwd)
runs=${2:-5}
seconds=${3:-10}
native=$out/native/tonnager
exe=$out/cross/tonnager.exe
demo=$out/native/demo
version=$(sed -n 's/^project(Tonnager VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for file in "$native" "$exe" "$demo/TONNAGER.GF"; do
  [ -e "$file" ] || { echo "windows bench: $file is missing; run scripts/windows.sh" >&2; exit 1; }
done
source tests/windows/wine_lib.sh
wine_prepare "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-winbench.XXXXXX")
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wine_stop
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1400x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
hz=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The processes of this wine prefix other than the program.
wine_helpers() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$pid" = "$1" ] && continue
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}
ticks_of() { local sum=0 pid; for pid in "$@"; do sum=$((sum + $(cpu_ticks "$pid"))); done; echo "$sum"; }
share() { awk -v t="$1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }
median() { sort -g | awk 'NF { v[++n] = $1 } END { if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }'; }
shows_more_than_black() {
  [ "$(import -window "$1" -format '%[max]' info: 2>/dev/null)" != 0 ]
}

one_run() {  # EDITION RESULTS_FILE PROGRAM...
  local edition=$1 results=$2
  shift 2
  local folder=$work/$edition-run
  rm -rf "$folder"
  mkdir -p "$folder"
  cp -r "$demo/." "$folder/"
  local start window shown pid helpers before after helpers_before helpers_after
  start=$(now_ms)
  (cd "$folder" && exec "$@" --stats --scale 2 2>stats.txt) &
  pid=$!
  window=
  for _ in $(seq 1500); do
    window=$(xdotool search --name '^Tonnager$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.02
  done
  [ -n "$window" ] || { echo "windows bench: no $edition window appeared" >&2; kill "$pid"; return 1; }
  for _ in $(seq 300); do shows_more_than_black "$window" && break; sleep 0.01; done
  shown=$(($(now_ms) - start))
  xdotool mousemove --window "$window" 700 700
  sleep 0.5
  xdotool key space
  sleep 1
  helpers=$([ "$edition" = wine ] && wine_helpers "$pid")
  before=$(cpu_ticks "$pid")
  helpers_before=$(ticks_of $helpers)
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  helpers_after=$(ticks_of $helpers)
  xdotool key q y
  sleep 0.5
  xdotool key space
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local frame
  frame=$(sed -n 's/^tonnager: start to first frame: \([0-9.]*\).*/\1/p' "$folder/stats.txt" | head -n 1)
  echo "${frame:-?} $shown $(share $((after - before))) $(share $((helpers_after - helpers_before)))" >>"$results"
}

echo "Warming wine up (its prefix's services start with the first program)..." >&2
tests/windows/wine_program.sh "$exe" --version >/dev/null
for r in $(seq "$runs"); do
  echo "Run $r of $runs..." >&2
  one_run native "$work/native.txt" "$native"
  one_run wine "$work/wine.txt" "$PWD/tests/windows/wine_program.sh" "$exe"
done

column_of() { awk -v c="$2" '{ print $c }' "$1"; }
row() {  # WHAT COLUMN UNIT
  local n w
  n=$(column_of "$work/native.txt" "$2" | median)
  w=$(column_of "$work/wine.txt" "$2" | median)
  printf '  %-44s %10s %s %10s %s   (wine: %s)\n' "$1" "$n" "$3" "$w" "$3" "$(column_of "$work/wine.txt" "$2" | tr '\n' ' ')"
}
echo "Tonnager $version for Linux and for Windows under wine ($(wine --version)), medians of $runs runs, $(nproc) processors"
printf '  %-44s %13s %13s\n' "" "Linux" "wine"
row "start to first frame (--stats)" 1 ms
row "launch to the about screen shown" 2 ms
row "waiting, animation running, ${seconds} s" 3 '%'
printf '  %-44s %13s %10s %%\n' "... wine's server and desktop meanwhile" "" "$(column_of "$work/wine.txt" 4 | median)"
size() { stat -c %s "$1" | awk '{ printf "%.0f KiB", $1 / 1024 }'; }
echo "  zip:       $(size "$out/tonnager-$version-win64.zip")"
echo "  installer: $(size "$out/tonnager-$version-win64-setup.exe")"
