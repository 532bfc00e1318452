#!/bin/bash
# The same headless scripts and show/set commands through the native
# program and through tonnager.exe under wine, each in its own copy of the
# demo folder: every observation file and every variant file afterwards
# must be byte-identical, and so must the exit status and the standard
# output and error, but that the paths show and set print of a folder's
# files join with "\" and that the closing page names the settings folder
# as each system names it.
#   headless_compare.sh NATIVE_TONNAGER TONNAGER_EXE DEMO_FOLDER
set -u
native=$1
exe=$2
demo=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tonnager-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# Runs one edition in a fresh copy of the demo folder; its results in DIR.
run_edition() {  # DIR PROGRAM... -- ARGUMENTS...
  local dir=$1
  shift
  local program=()
  while [ "$1" != -- ]; do program+=("$1"); shift; done
  shift
  mkdir -p "$dir/folder"
  cp -r "$demo/." "$dir/folder/"
  (cd "$dir/folder" && "${program[@]}" "$@" >"$dir/stdout.raw" 2>"$dir/stderr.raw" </dev/null; echo $? >"$dir/status")
  # The closing page names the settings folder as each system names it.
  [ -f "$dir/folder/closing.txt" ] &&
    sed -i 's|^.*\. Without it: C:\\MECH2\\MEK\\, or a MECH2\\MEK folder *$|(the settings folder). Without it|' \
      "$dir/folder/closing.txt"
  local stream
  for stream in stdout stderr; do
    sed 's|MEK\\|MEK/|g' "$dir/$stream.raw" >"$dir/$stream"
    rm "$dir/$stream.raw"
  done
}

compare_case() {  # NAME ARGUMENTS...
  local name=$1
  shift
  cases=$((cases + 1))
  run_edition "$work/$name/linux" "$native" -- "$@"
  run_edition "$work/$name/windows" "$here/wine_program.sh" "$exe" -- "$@"
  local report
  report=$(diff -r "$work/$name/linux" "$work/$name/windows" 2>&1)
  if [ -n "$report" ]; then
    failures=$((failures + 1))
    echo "FAIL: $name differs between the Linux and the Windows build:"
    echo "$report" | head -20
    for side in linux windows; do echo "  $side stderr: $(head -c 400 "$work/$name/$side/stderr")"; done
  else
    echo "ok: $name ($(find "$work/$name/linux/folder" -type f | wc -l) files, status $(cat "$work/$name/linux/status"))"
  fi
}

for script in "$here"/headless/*.script; do
  name=$(basename "$script" .script)
  cp "$script" "$work/$name.script"
  compare_case "$name" --headless --script "../../../$name.script"
done
compare_case show_folder show MECH2/MEK
compare_case show_json show --json MECH2/MEK/DRW00.MEK MECH2/MEK/TBR00.MEK
compare_case set_steps set --speed +1 --heat-sinks 15 MECH2/MEK/DRW00.MEK
compare_case set_refused set --max-weight 999 MECH2/MEK/TBR00.MEK
compare_case set_dry_run set --dry-run --jump-capacity 7 MECH2/MEK
compare_case version --version
compare_case bad_option --nonsense

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
