#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for SECONDS (default 30) on a
# copy of its seed corpus in fuzz/corpus/. Fails when any target reports; the
# input that did it is kept in build-fuzz/artifacts/TARGET/ and shown in hex.
# JOBS sets the parallel build jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
scripts/setup.sh
jobs="${JOBS:-$(nproc)}"
dir=build-fuzz

CXX=clang++ cmake -S . -B "$dir" -DTONNAGER_FUZZ=ON -DTONNAGER_WINDOW=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" -j"$jobs"

# Target and the longest input it gets.
targets=(
  "fuzz_sprite_file 8192"
  "fuzz_variant_file 512"
  "fuzz_ini_file 1024"
  "fuzz_script 2048"
  "fuzz_command_line 512"
)

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for entry in "${targets[@]}"; do
  read -r target max_len <<<"$entry"
  corpus="$dir/corpus/$target"
  artifacts="$dir/artifacts/$target"
  log="$dir/fuzz-$target.log"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$target"/* "$corpus"/
  echo "fuzz: $target for ${seconds}s"
  if "$dir/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len="$max_len" \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  /" || true
  else
    failed+=("$target")
    tail -n 60 "$log" >&2
    for input in "$artifacts"/*; do
      [ -f "$input" ] || continue
      echo "fuzz: $target: input $input (hex):" >&2
      od -An -tx1 -v "$input" | head -n 64 >&2
    done
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: reports from: ${failed[*]} (logs in $dir/fuzz-*.log)" >&2
  exit 1
fi
echo "fuzz: no reports"
