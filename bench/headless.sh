#!/usr/bin/env bash
# One headless editing session, timed: start-up, a load through the path
# dialog and the picker, 1,000 steps, a save and a confirmed quit, each run
# in a fresh copy of the demo folder.
#
#   bench/headless.sh TONNAGER DEMO_DIR [RUNS]
#
# Prints "name value" lines: the median wall time, the callgrind instruction
# count (headless runs are deterministic, so it is the same every run), and
# the median peak resident memory.
set -euo pipefail

tonnager="${1:?usage: bench/headless.sh TONNAGER DEMO_DIR [RUNS]}"
demo="${2:?usage: bench/headless.sh TONNAGER DEMO_DIR [RUNS]}"
runs="${3:-5}"
loaded="MECH2/MEK/DRW00.MEK"  # the first file of the picker

tonnager="$(realpath -m "$tonnager")"
demo="$(realpath -m "$demo")"
[ -x "$tonnager" ] || { echo "headless bench: no program at $tonnager" >&2; exit 1; }
[ -f "$demo/TONNAGER.GF" ] && [ -f "$demo/$loaded" ] ||
  { echo "headless bench: $demo is not a demo folder (TONNAGER.GF, $loaded)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# 1,000 step keys: +1, -1, +5 and -5 mixed, rising overall so that every value
# also meets its upper limit; every 200 steps the arrow moves to the next row.
write_script() {
  local steps=(CtrlRight Right CtrlRight Left CtrlRight CtrlLeft Right CtrlRight Left CtrlRight)
  printf '%s\n' "key Space" "key L" "key Y" "key Enter" "key Y"
  local i
  for ((i = 0; i < 1000; i++)); do
    ((i > 0 && i % 200 == 0)) && echo "key Down"
    echo "key ${steps[i % ${#steps[@]}]}"
  done
  printf '%s\n' "key S" "key O" "key Q" "key Y"
}
write_script >"$work/session.txt"

fresh_folder() {
  rm -rf "$work/run"
  cp -r "$demo" "$work/run"
}

# Everything but the six attribute bytes must be as it was, and the save
# must have happened.
check_saved_file() {
  local changed
  changed="$(cmp -l "$demo/$loaded" "$work/run/$loaded" | awk '{ print $1 - 1 }' | sort -un | tr '\n' ' ')" || true
  if [ -z "$changed" ]; then
    echo "headless bench: the session saved nothing" >&2
    exit 1
  fi
  local offset
  for offset in $changed; do
    case "$offset" in
      0 | 1 | 4 | 8 | 12 | 24) ;;
      *) echo "headless bench: the save changed byte $offset" >&2; exit 1 ;;
    esac
  done
}

run_session() {  # [wrapper...]
  local status=0
  (cd "$work/run" && "$@" "$tonnager" --headless --script "$work/session.txt" \
    >"$work/out.txt" 2>"$work/err.txt") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "headless bench: the session ended with status $status" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
  check_saved_file
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

wall_times=()
for ((r = 0; r < runs; r++)); do
  fresh_folder
  start="$EPOCHREALTIME"
  run_session
  end="$EPOCHREALTIME"
  wall_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
done
echo "headless_wall_ms $(printf '%s\n' "${wall_times[@]}" | median)"
echo "headless_wall_ms_all ${wall_times[*]}"

rss=()
for ((r = 0; r < runs; r++)); do
  fresh_folder
  run_session /usr/bin/time -f %M -o "$work/rss.txt"
  rss+=("$(tail -n 1 "$work/rss.txt")")
done
echo "headless_max_rss_kb $(printf '%s\n' "${rss[@]}" | median)"
echo "headless_max_rss_kb_all ${rss[*]}"

if command -v valgrind >/dev/null; then
  counts=()
  for ((r = 0; r < runs; r++)); do
    fresh_folder
    run_session valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" -q
    counts+=("$(awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.out")")
  done
  echo "headless_instructions $(printf '%s\n' "${counts[@]}" | median)"
  echo "headless_instructions_all ${counts[*]}"
else
  echo "headless_instructions unavailable (valgrind is not installed)"
fi
