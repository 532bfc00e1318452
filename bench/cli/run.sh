#!/usr/bin/env bash
# Runs that open no window, against their floors, each round side by side
# (the runs of the program and of its peer alternate):
# - start to exit of a headless load-and-save script (Space, L, Y, Enter on
#   the first file, Y, S, O, Q, Y) in a copy of the demo folder, against
#   /bin/true; and the same in a copy on tmpfs (/dev/shm), where the save's
#   fsync costs next to nothing, to tell the disk's part from the program's;
# - `tonnager show` over a folder of 10,000 variants against a minimal C
#   reader built here (minimal.c: readdir, then open, one pread, close a
#   file);
# - `tonnager set` over 1,000 variants against the same reader writing one
#   byte and calling fsync a file;
# and which shared libraries headless, show, set and --help load
# (LD_DEBUG=libs): none of the window's.
#
#   bench/cli/run.sh TONNAGER DEMO_DIR [ROUNDS]        (default 3)
#
# Each round takes the median of several runs of each; printed are min,
# median and max over the rounds, of the times and of their ratios. The
# folders are made under TMPDIR (default /tmp). The program is copied there
# first, as an install copies it: a program the linker has just written
# starts slower from the page cache (about 0.2 ms here) than the same bytes
# copied.
set -euo pipefail

usage="usage: bench/cli/run.sh TONNAGER DEMO_DIR [ROUNDS]"
tonnager="$(realpath -m "${1:?$usage}")"
demo="$(realpath -m "${2:?$usage}")"
rounds="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
variant="$demo/MECH2/MEK/DRW00.MEK"
[ -x "$tonnager" ] || { echo "cli bench: no program at $tonnager" >&2; exit 1; }
[ -f "$variant" ] || { echo "cli bench: $demo is not a demo folder" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-clibench.XXXXXX")"
memory=""
trap 'rm -rf "$work" ${memory:+"$memory"}' EXIT
cc -O2 -Wall -Wextra -o "$work/minimal" "$here/minimal.c"
cp "$tonnager" "$work/tonnager"
tonnager="$work/tonnager"

printf '%s\n' "key Space" "key L" "key Y" "key Enter" "key Y" "key S" "key O" "key Q" "key Y" >"$work/save.txt"
cp -r "$demo" "$work/session"
if [ "$(df -T /dev/shm 2>/dev/null | awk 'NR == 2 { print $2 }')" = tmpfs ] &&
   memory="$(mktemp -d /dev/shm/tonnager-clibench.XXXXXX)"; then
  cp -r "$demo" "$memory/session"
fi
mkdir -p "$work/many" "$work/some"
for ((i = 0; i < 10000; i++)); do printf -v name 'DRW%05d.MEK' "$i"; cp "$variant" "$work/many/$name"; done
for ((i = 0; i < 1000; i++)); do printf -v name 'DRW%05d.MEK' "$i"; cp "$variant" "$work/some/$name"; done

# Milliseconds one command takes from its start to its exit.
time_ms() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Median over runs of program and peer, alternating: "program peer ratio".
pair() {  # runs program-command peer-command (each a string for eval)
  local runs=$1 a b i
  : >"$work/a" && : >"$work/b"
  for ((i = 0; i < runs; i++)); do
    eval "time_ms $2" >>"$work/a"
    eval "time_ms $3" >>"$work/b"
  done
  a=$(median <"$work/a") b=$(median <"$work/b")
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%s %s %.2f\n", a, b, a / b }'
}

headless_run() { (cd "$work/session" && "$tonnager" --headless --script "$work/save.txt"); }
headless_run_memory() { (cd "$memory/session" && "$tonnager" --headless --script "$work/save.txt"); }
memory_pair() { if [ -n "$memory" ]; then pair 21 headless_run_memory /bin/true; else echo "- - -"; fi; }

echo "Runs without a window: $rounds rounds, side by side, $(nproc) processors, in $(df -T "$work" | awk 'NR == 2 { print $2 }')"
for ((r = 1; r <= rounds; r++)); do
  echo "round $r: headless $(pair 21 headless_run /bin/true)" \
       "show $(pair 5 "'$tonnager' show '$work/many'" "'$work/minimal' read '$work/many'")" \
       "set $(pair 3 "'$tonnager' set --speed 5 '$work/some'" "'$work/minimal' write '$work/some'")" \
       "tmpfs $(memory_pair)"
done | tee "$work/rounds.txt"

# One figure's min, median and max over the rounds (bench/figure.awk).
spread() {  # column label unit
  awk -v c="$1" '{ print $(c) }' "$work/rounds.txt" | awk -v label="$2" -v unit="$3" -f "$here/../figure.awk"
}
echo "  figure                                                              min    median       max"
spread 4 "headless load-and-save, start to exit (goal <= 5)" "ms"
spread 5 "/bin/true, start to exit" "ms"
spread 6 "ratio headless / /bin/true" ""
spread 8 "show over 10,000 files" "ms"
spread 9 "minimal reader over the same" "ms"
spread 10 "ratio show / minimal reader (goal <= 1.5)" ""
spread 12 "set over 1,000 files" "ms"
spread 13 "minimal writer over the same (one fsync a file)" "ms"
spread 14 "ratio set / minimal writer" ""
if [ -n "$memory" ]; then
  spread 16 "headless load-and-save on tmpfs (fsync next to free)" "ms"
  spread 17 "/bin/true, side by side with it" "ms"
  spread 18 "ratio headless on tmpfs / /bin/true" ""
fi

# Libraries loaded: the window's are SDL's and X11's.
libraries() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p' | sort -u; }
for run in "headless:headless_run" "show:$tonnager show $work/some" "set:$tonnager set --dry-run --speed 5 $work/some" \
           "--help:$tonnager --help"; do
  name=${run%%:*}
  command=${run#*:}
  loaded=$(eval "libraries $command")
  window=$(grep -c -i -E 'sdl|x11|xcb|wayland|dbus' <<<"$loaded" || true)
  printf '  %-52s %s libraries, %s of the window\n' "libraries loaded, $name" "$(wc -l <<<"$loaded")" "$window"
done
