#!/usr/bin/env bash
# Start-up on a DOSBox C: that holds many games: start to exit of a
# headless run that passes the about screen, with drive C: from a DOSBox
# configuration mounting a C: of about 1,000, 10,000 and 100,000 folders
# (three levels of them, ten a folder below the top) and the variants at the
# deepest place the search allows, last in name order
# (C:\ZZZ\ZZZ\ZZZ\MECH2\MEK\), against the same start on an empty C:,
# each run of the one followed by a run of the other:
# - the first start, nothing remembered (the cache file removed before it);
# - the next start, the variants remembered from the start before.
#
#   bench/startup.sh TONNAGER DEMO_DIR [ROUNDS]        (default 3)
#
# Each round takes the median of several runs of each; printed are min,
# median and max over the rounds, of the times and of their ratios; a ratio
# that misses its goal (the next start at most 1.2 times the empty C:'s)
# is marked. The folders are made under TMPDIR (default /tmp), a few
# seconds for the largest.
set -euo pipefail

usage="usage: bench/startup.sh TONNAGER DEMO_DIR [ROUNDS]"
tonnager="$(realpath -m "${1:?$usage}")"
demo="$(realpath -m "${2:?$usage}")"
rounds="${3:-3}"
[ -x "$tonnager" ] || { echo "start-up bench: no program at $tonnager" >&2; exit 1; }
[ -f "$demo/TONNAGER.GF" ] || { echo "start-up bench: $demo is not a demo folder" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-startbench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$tonnager" "$work/tonnager"
mkdir -p "$work/start"
cp "$demo/TONNAGER.GF" "$work/start/"
printf 'key Space\n' >"$work/script.txt"

# A C: of tops x 111 folders (each top folder with 10, each of those with
# 10) and the game at its deepest place; with no tops, an empty C:.
make_drive() {  # name tops
  local drive="$work/$1" t top
  mkdir -p "$drive"
  for ((t = 0; t < $2; t++)); do printf -v top 'G%04d' "$t" && printf '%s\n' "$drive/$top/"S{0..9}/T{0..9}; done |
    xargs -r mkdir -p
  if [ "$2" -gt 0 ]; then
    mkdir -p "$drive/ZZZ/ZZZ/ZZZ/MECH2/MEK"
    cp "$demo/MECH2/MEK/"*.MEK "$drive/ZZZ/ZZZ/ZZZ/MECH2/MEK/"
  fi
  mkdir -p "$work/home-$1/.dosbox"
  printf '[autoexec]\nmount c "%s"\n' "$drive" >"$work/home-$1/.dosbox/dosbox-0.74-3.conf"
}
make_drive empty 0
sizes=(1000 10000 100000)
for size in "${sizes[@]}"; do make_drive "c$size" $((size / 111)); done

# Milliseconds of one start on the C: named, its cache removed first when
# asked.
start_ms() {  # name first|next
  local home="$work/home-$1" begin end
  [ "$2" = first ] && rm -f "$home/.cache/tonnager/variant-folders"
  begin=$EPOCHREALTIME
  (cd "$work/start" && HOME="$home" XDG_CONFIG_HOME= XDG_CACHE_HOME= "$work/tonnager" --headless \
     --script "$work/script.txt" >/dev/null 2>&1)
  end=$EPOCHREALTIME
  awk -v a="$begin" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}
middle() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "drive empty ratio": medians over runs, the two starts in turn.
side_by_side() {  # name first|next runs
  local i
  : >"$work/a" && : >"$work/b"
  start_ms "$1" "$2" >/dev/null && start_ms empty "$2" >/dev/null  # warm-up, and for next: remembered
  for ((i = 0; i < $3; i++)); do
    start_ms "$1" "$2" >>"$work/a"
    start_ms empty "$2" >>"$work/b"
  done
  awk -v a="$(middle <"$work/a")" -v b="$(middle <"$work/b")" 'BEGIN { printf "%s %s %.2f", a, b, a / b }'
}

echo "Start-up on a DOSBox C: of many folders: $rounds rounds, side by side, in $(df -T "$work" | awk 'NR == 2 { print $2 }')"
for ((r = 1; r <= rounds; r++)); do
  line="round $r:"
  for size in "${sizes[@]}"; do
    line+=" $size first $(side_by_side "c$size" first 9) next $(side_by_side "c$size" next 15)"
  done
  echo "$line"
done | tee "$work/rounds.txt"

# Field column of every round: min, median, max; a goal "<= G" marks a
# median above it.
spread() {  # column label unit [goal]
  awk -v c="$1" -v label="$2" -v unit="$3" -v goal="${4:-}" '{ v[++n] = $(c) }
    END {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      m = v[int((n + 1) / 2)]
      note = goal == "" ? "" : (m + 0 <= goal + 0 ? "(goal <= " goal ": met)" : "(goal <= " goal ": MISSED)")
      printf "  %-56s %9s %9s %9s %s %s\n", label, v[1], m, v[n], unit, note }' "$work/rounds.txt"
}
echo "  figure                                                         min    median       max"
column=3
for size in "${sizes[@]}"; do
  spread $((column + 2)) "first start, C: of $size folders" ms
  spread $((column + 3)) "  empty C:, side by side" ms
  spread $((column + 4)) "  ratio" ""
  spread $((column + 6)) "next start, variants remembered, C: of $size folders" ms
  spread $((column + 7)) "  empty C:, side by side" ms
  spread $((column + 8)) "  ratio" "" 1.2
  column=$((column + 9))
done
