#!/usr/bin/env bash
# Prints the performance figures of one build of Tonnager, each against its
# peer in the same run, as min, median and max over BENCH_ROUNDS rounds:
#
#   scripts/bench.sh [BUILD_DIR]        (default build; BENCH_ROUNDS=3)
#
# - the scaler alone (bench/window/scaler.cpp): one present of every change
#   up to the whole screen, at 1920x1080, 1366x768, 1400x1050 and 1280x960
#   in both scalings, against one 60 Hz refresh;
# - the window against DOSBox, and smooth against crisp, side by side
#   (bench/window/run.sh), and the window's peak memory;
# - the window under Wayland against X11, side by side
#   (bench/window/wayland.sh);
# - runs without a window against /bin/true and a minimal C reader and
#   writer (bench/cli/run.sh), with the libraries they load;
# - start-up on a DOSBox C: of 1,000 to 100,000 folders, the first start
#   and the next, against an empty C: (bench/startup.sh);
# - a headless editing session: wall time, instructions (callgrind), peak
#   memory (bench/headless.sh);
# - the page against the floor page and a DOS emulator page (bench/web,
#   when BENCH_WEB=1: it builds build-web/ and needs Chromium).
#
# It configures the folder if needed and builds what the figures need.
set -euo pipefail
if [ $# -gt 0 ]; then dir="$(realpath -m "$1")"; fi
cd "$(dirname "$0")/.."
dir="${dir:-$PWD/build}"
rounds="${BENCH_ROUNDS:-3}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-benchall.XXXXXX")"
trap 'rm -rf "$work"' EXIT

[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" >/dev/null
window_build=no
grep -q '^TONNAGER_WINDOW:BOOL=ON' "$dir/CMakeCache.txt" && window_build=yes
targets=(tonnager gf_file demo_files)
[ "$window_build" = yes ] && targets+=(window_scaler_bench window_input)
if ! cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "bench: the build in $dir failed" >&2
  exit 1
fi

tonnager="$dir/tonnager"
demo="$dir/demo"
cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "Tonnager $("$tonnager" --version | sed 's/^Tonnager //'), build $(basename "$dir"), $rounds rounds a figure"
echo "Machine: ${cpu:-unknown processor}, $(nproc) processors, load average $(cut -d ' ' -f 1-3 /proc/loadavg) at start"
echo

if [ "$window_build" = yes ]; then
  "$dir/bench/window_scaler_bench" 30 || true
  echo
  if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v dosbox >/dev/null; then
    bench/window/run.sh "$tonnager" "$rounds" 10 | grep -v '^round '
    bench/window_memory.sh "$tonnager" "$demo" "$rounds" |
      awk '$1 == "window_max_rss_kb_all" { printf "  %-52s", "peak memory of the window waiting (MiB, each run)"
                                           for (i = 2; i <= NF; i++) printf " %.1f", $i / 1024; print "" }'
  else
    echo "  (no window figures: Xvfb, xdotool or dosbox is missing)"
  fi
  echo
  if command -v sway >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    bench/window/wayland.sh "$tonnager" "$rounds" 10 | grep -v '^round '
  else
    echo "  (no Wayland figures: sway, Xvfb or xdotool is missing)"
  fi
  echo
fi

bench/cli/run.sh "$tonnager" "$demo" "$rounds" | grep -v '^round '
echo
bench/startup.sh "$tonnager" "$demo" "$rounds" | grep -v '^round '
echo
echo "Headless editing session (Space, L, Y, Enter, Y, 1,000 step keys, S, O, Q, Y):"
bench/headless.sh "$tonnager" "$demo" "$rounds" | sed 's/^/  /'

if [ "${BENCH_WEB:-0}" = 1 ]; then
  echo
  bench/web/run.sh "$rounds" 10
fi
