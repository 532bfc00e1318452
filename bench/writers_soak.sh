#!/usr/bin/env bash
# Many writers and readers on one folder of variants for a fixed time:
# `tonnager set` writers stepping a random attribute of a random file by +1
# or -1, headless editors raising DRW00.MEK's max weight and saving, and
# `tonnager show --json` readers. Each writer notes every change that its
# program reported as done (set's exit status 0, the editor's "File
# Successfully Saved!" with the change its screen showed, none when max
# weight stood at its limit); at the end every value must be its first
# value plus the sum of the changes reported.
#
#   bench/writers_soak.sh TONNAGER DEMO_DIR [SECONDS] [SET_WRITERS] [EDITORS] [READERS]
#
# Prints "name value" lines and exits 1 when a value is not the sum or a
# reader got no valid JSON.
set -euo pipefail

usage="usage: bench/writers_soak.sh TONNAGER DEMO_DIR [SECONDS] [SET_WRITERS] [EDITORS] [READERS]"
tonnager="$(realpath -m "${1:?$usage}")"
demo="$(realpath -m "${2:?$usage}")"
seconds="${3:-20}"
set_writers="${4:-8}"
editors="${5:-2}"
readers="${6:-2}"
[ -x "$tonnager" ] || { echo "writers soak: no program at $tonnager" >&2; exit 1; }
[ -f "$demo/TONNAGER.GF" ] && [ -d "$demo/MECH2/MEK" ] ||
  { echo "writers soak: $demo is not a demo folder (TONNAGER.GF, MECH2/MEK)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tonnager-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c/MECH2" "$work/logs"
cp -r "$demo/MECH2/MEK" "$work/c/MECH2/"
cp "$demo/TONNAGER.GF" "$work/"
mek="$work/c/MECH2/MEK"
files=()
for file in "$mek"/*.MEK; do
  name="$(basename "$file")"
  # A name without a known mech type is refused by set; leave it out.
  [ "$name" = ZZZ00.MEK ] || files+=("$name")
done
attributes=(max-weight speed jump-capacity heat-sinks head-armor)
"$tonnager" show --json "$mek" >"$work/first.json"
deadline=$((SECONDS + seconds))

set_writer() {
  local log="$work/logs/set.$1" file attribute step
  while [ "$SECONDS" -lt "$deadline" ]; do
    file="${files[RANDOM % ${#files[@]}]}"
    attribute="${attributes[RANDOM % ${#attributes[@]}]}"
    step=$((RANDOM % 2 ? 1 : -1))
    if "$tonnager" set --quiet "--$attribute" "$(printf '%+d' "$step")" "$mek/$file" 2>>"$log.err"; then
      echo "$file $attribute $step" >>"$log"
    fi
  done
}

# The max weight on an editor's screen of the text view given.
max_weight_shown() {
  grep -a -o 'MAX WEIGHT\.*[^0-9]* *[0-9]*' "$1" 2>/dev/null | grep -o '[0-9]*$'
}

editor() {
  local log="$work/logs/editor.$1" view="$work/logs/view.$1" raised loaded weight
  printf 'key Space\nkey L\nkey Y\nkey Enter\nkey Y\ntext %s\nkey Right\ntext %s\nkey S\ntext %s\nkey O\nkey Q\nkey Y\nkey Space\n' \
    "$view.loaded" "$view.raised" "$view" >"$work/editor.$1.txt"
  while [ "$SECONDS" -lt "$deadline" ]; do
    rm -f "$view" "$view.loaded" "$view.raised"
    (cd "$work" && "$tonnager" --headless --script "editor.$1.txt" --drive "C=$work/c" >/dev/null 2>>"$log.err") ||
      echo "editor $1 ended with status $?" >>"$log.err"
    if grep -q "File Successfully Saved!" "$view" 2>/dev/null; then
      # At its limit of 300 the step does nothing, and the save writes the
      # value as it was.
      raised=$(max_weight_shown "$view.raised")
      loaded=$(max_weight_shown "$view.loaded")
      weight=$((${raised:-0} - ${loaded:-0}))
      echo "DRW00.MEK max-weight $weight" >>"$log"
    else
      echo refused >>"$log.refused"
    fi
  done
}

reader() {
  local log="$work/logs/reader.$1" out="$work/logs/read.$1.json"
  while [ "$SECONDS" -lt "$deadline" ]; do
    if "$tonnager" show --json "$mek" >"$out" 2>/dev/null &&
      python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$out"; then
      echo ok >>"$log"
    else
      echo "no valid JSON" >>"$log.bad"
    fi
  done
}

pids=()
for i in $(seq "$set_writers"); do set_writer "$i" & pids+=($!); done
for i in $(seq "$editors"); do editor "$i" & pids+=($!); done
for i in $(seq "$readers"); do reader "$i" & pids+=($!); done
wait "${pids[@]}"
"$tonnager" show --json "$mek" >"$work/last.json"

python3 - "$work" <<'EOF'
import glob, json, os, sys

work = sys.argv[1]
keys = {"max-weight": "max_weight", "speed": "speed", "jump-capacity": "jump_capacity",
        "heat-sinks": "heat_sinks", "head-armor": "head_armor"}
def values(name):
    with open(os.path.join(work, name)) as f:
        return {os.path.basename(v["file"]): v for v in json.load(f)}
first, last = values("first.json"), values("last.json")
expected = {name: dict(v) for name, v in first.items()}
counts = {"set": 0, "editor": 0}
for log in glob.glob(os.path.join(work, "logs", "*.[0-9]*")):
    kind = os.path.basename(log).split(".")[0]
    if kind not in counts or not os.path.basename(log).split(".")[-1].isdigit():
        continue
    for line in open(log):
        name, attribute, step = line.split()
        expected[name][keys[attribute]] += int(step)
        counts[kind] += 1
def lines(pattern):
    return sum(1 for log in glob.glob(os.path.join(work, "logs", pattern)) for _ in open(log))
mismatches = [f"{name} {key}: {last[name][key]}, expected {want[key]}"
              for name, want in expected.items() for key in keys.values() if last[name][key] != want[key]]
bad_reads = lines("reader.*.bad")
print("soak_set_changes", counts["set"])
print("soak_editor_saves", counts["editor"])
print("soak_editor_refusals", lines("editor.*.refused"))
print("soak_set_failures", lines("set.*.err"))
print("soak_reads", lines("reader.*[0-9]"))
print("soak_bad_reads", bad_reads)
print("soak_mismatches", len(mismatches))
for mismatch in mismatches:
    print("  " + mismatch)
sys.exit(1 if mismatches or bad_reads else 0)
EOF
