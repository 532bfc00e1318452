#!/usr/bin/env bash
# Prints the performance figures of one build of Tonnager, medians over
# several runs:
#
#   scripts/bench.sh [BUILD_DIR]        (default build; BENCH_RUNS=5)
#
# - a headless session (start-up, a load, 1,000 steps, a save and quit) in a
#   copy of the demo folder: wall time, instructions (callgrind), peak memory
# - the window build under Xvfb (bench/window/run.sh): start to the first
#   presented frame, processor time over 10 s waiting in the editor with the
#   animation running, key to screen
# - peak memory of the window waiting in the editor
#
# It configures the folder if needed and brings tonnager, TONNAGER.GF and the
# demo folder up to date; it compiles nothing else.
set -euo pipefail
if [ $# -gt 0 ]; then dir="$(realpath -m "$1")"; fi
cd "$(dirname "$0")/.."
dir="${dir:-$PWD/build}"
runs="${BENCH_RUNS:-5}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-benchall.XXXXXX")"
trap 'rm -rf "$work"' EXIT

[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" >/dev/null
if ! cmake --build "$dir" -j"$(nproc)" --target tonnager gf_file demo_files >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "bench: the build in $dir failed" >&2
  exit 1
fi

tonnager="$dir/tonnager"
demo="$dir/demo"
window_build=no
grep -q '^TONNAGER_WINDOW:BOOL=ON' "$dir/CMakeCache.txt" && window_build=yes
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")"

median() {
  sort -g | awk 'NF { v[++n] = $1 } END {
    if (n == 0) exit
    if (n % 2) print v[(n + 1) / 2]; else print (v[n / 2] + v[n / 2 + 1]) / 2 }'
}
maximum() { sort -g | awk 'NF { m = $1 } END { print m }'; }
field() { sed -n "s/^$1 //p" "$2"; }  # name file
is_number() { [[ "$1" =~ ^[0-9]+(\.[0-9]+)?$ ]]; }
mib() {
  if is_number "$1"; then awk -v kb="$1" 'BEGIN { printf "%.1f MiB", kb / 1024 }'; else printf '%s' "${1:-?}"; fi
}
thousands() {
  if is_number "$1"; then sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; else printf '%s' "${1:-?}"; fi
}
with_unit() { if [ -n "$1" ]; then printf '%s %s' "$1" "$2"; else printf '?'; fi; }

cpu="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
load="$(cut -d ' ' -f 1-3 /proc/loadavg)"
version="$("$tonnager" --version | sed 's/^Tonnager //')"

echo "Running the headless session..." >&2
bench/headless.sh "$tonnager" "$demo" "$runs" >"$work/headless.txt"

if [ "$window_build" = yes ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  for ((r = 1; r <= runs; r++)); do
    echo "Running the window figures, run $r of $runs..." >&2
    bench/window/run.sh "$tonnager" 10 >"$work/window-$r.txt" ||
      echo "  (window run $r failed)" >&2
  done
  echo "Measuring the window's peak memory..." >&2
  bench/window_memory.sh "$tonnager" "$demo" "$runs" >"$work/window-memory.txt" ||
    echo "  (the window memory runs failed)" >&2
  window_note=""
else
  window_note="no window figures: this build has no window, or Xvfb or xdotool is missing"
fi

# From the lines of bench/window/run.sh: the number before the unit.
window_values() {  # line-pattern unit
  local r
  for ((r = 1; r <= runs; r++)); do
    sed -n "s/.*$1[^0-9]*\([0-9.]*\) *$2.*/\1/p" "$work/window-$r.txt" | head -n 1
  done
}
window_latency() {  # median|worst
  local r
  for ((r = 1; r <= runs; r++)); do
    sed -n "s/.*key to screen.*$1 \([0-9.]*\) ms.*/\1/p" "$work/window-$r.txt" | head -n 1
  done
}

row() { printf '  %-48s %-17s %s\n' "$1" "$2" "$3"; }
mib_list() {  # kilobyte values
  local kb
  for kb in $1; do printf '%s ' "$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')"; done
}

echo "Tonnager $version, build $(basename "$dir") (${build_type:-RelWithDebInfo}), runs per figure: $runs"
echo "Machine: ${cpu:-unknown processor}, $(nproc) processors, load average $load at start"
echo
row "Figure" "Median" "All runs"
row "Headless session: wall time" "$(field headless_wall_ms "$work/headless.txt") ms" \
  "$(field headless_wall_ms_all "$work/headless.txt")"
instructions="$(field headless_instructions "$work/headless.txt")"
all_counts="$(field headless_instructions_all "$work/headless.txt")"
if ! is_number "$instructions"; then
  counts_note=""
elif [ "$(tr ' ' '\n' <<<"$all_counts" | sort -u | wc -l)" -eq 1 ]; then
  counts_note="the same in every run"
else
  counts_note="$all_counts"
fi
row "Headless session: instructions (callgrind Ir)" "$(thousands "$instructions")" "$counts_note"
row "Headless session: peak memory (max RSS)" \
  "$(mib "$(field headless_max_rss_kb "$work/headless.txt")")" \
  "$(mib_list "$(field headless_max_rss_kb_all "$work/headless.txt")")"

if [ -z "$window_note" ]; then
  first_frame="$(window_values 'start to first frame (about screen)' ms | tr '\n' ' ')"
  idle="$(window_values 'animation running' '%' | tr '\n' ' ')"
  latency_median="$(window_latency median | median)"
  latency_worst="$(window_latency worst | maximum)"
  row "Window: start to first presented frame" \
    "$(with_unit "$(tr ' ' '\n' <<<"$first_frame" | median)" ms)" "$first_frame"
  row "Window: processor time waiting, animating, 10 s" \
    "$(with_unit "$(tr ' ' '\n' <<<"$idle" | median)" '% of a core')" "$idle"
  smooth="$(window_values 'smooth scaling over the screen, animating' '%' | tr '\n' ' ')"
  row "Window: the same, smooth scaling over the screen" \
    "$(with_unit "$(tr ' ' '\n' <<<"$smooth" | median)" '% of a core')" "$smooth"
  dosbox="$(window_values 'DOSBox polling INT 16h in mode 12h' '%' | tr '\n' ' ')"
  if [ -n "${dosbox// /}" ]; then
    row "DOSBox polling the keyboard, side by side" \
      "$(with_unit "$(tr ' ' '\n' <<<"$dosbox" | median)" '% of a core')" "$dosbox"
  fi
  row "Window: key to screen" "$(with_unit "$latency_median" ms)" \
    "worst $(with_unit "$latency_worst" ms) over all runs"
  row "Window: peak memory (max RSS), waiting" \
    "$(mib "$(field window_max_rss_kb "$work/window-memory.txt")")" \
    "$(mib_list "$(field window_max_rss_kb_all "$work/window-memory.txt")")"
else
  echo "  ($window_note)"
fi
echo
echo "The headless session: key Space, L, Y, Enter, Y, 1,000 step keys, S, O, Q, Y;"
echo "the window runs at scale 2 (1280x960) under Xvfb."
