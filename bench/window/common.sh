# Shared by the window's benches: a work folder and the processes started,
# both gone at the end; clocks; and the spread of a figure over the rounds.
#   source common.sh NAME   (the work folder's name)
work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# The processor time of every thread of a process, from the scheduler's
# nanosecond count.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }

# Min, median and max of the figure after the word FIELD in every line of
# $work/rounds.txt, a goal in the label that the median misses marked
# (bench/figure.awk).
bench_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
spread() {  # field label unit
  awk -v f="$1" '{ for (i = 1; i < NF; i++) if ($i == f) print $(i + 1) }' "$work/rounds.txt" |
    awk -v label="$2" -v unit="$3" -f "$bench_folder/figure.awk"
}
