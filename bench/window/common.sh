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
# $work/rounds.txt.
spread() {  # field label unit
  awk -v f="$1" -v label="$2" -v unit="$3" '{ for (i = 1; i < NF; i++) if ($i == f) v[++n] = $(i + 1) }
    END {
      if (n == 0) exit
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      printf "  %-52s %8s %8s %8s %s\n", label, v[1], v[int((n + 1) / 2)], v[n], unit }' "$work/rounds.txt"
}
