#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang's libFuzzer with the address
# and undefined-behaviour sanitizers, as a unity build, which compiles the
# tree in a few large units and so parses the shared headers far fewer times;
# the main build is left as it is) and
# runs each for a fixed time from a fixed seed, starting from its committed
# corpus. Prints one line of figures a target; fails on any crash, leak,
# time-out or broken property, leaving the input that did it in the log.
#
#   tests/fuzz/run.sh [SECONDS_PER_TARGET]   (default 30; scripts/soak.sh gives 600)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds="${1:-${FUZZ_SECONDS:-30}}"
seed="${FUZZ_SEED:-20261216}"
jobs=$(nproc 2>/dev/null || echo 2)
targets=(dispatch words asset_request)

cmake -S "$root" -B "$root/build-fuzz" -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None -DCMAKE_UNITY_BUILD=ON \
  -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
printf '%-14s %10s %8s %8s  %s\n' target runs runs/s crashes figures
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  log="$work/$target.log"
  status=0
  "$root/build-fuzz/bin/fuzz_$target" "$work/$target" "$here/corpus/$target" -seed="$seed" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$work/$target-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  crashes=$(find "$work" -maxdepth 1 -name "$target-*" | wc -l)
  figures=$(grep -E "^$target: " "$log" | tail -1 || true)
  rate=$(( ${runs:-0} / (${took:-$seconds} > 0 ? ${took:-$seconds} : 1) ))
  printf '%-14s %10s %8s %8s  %s\n' "$target" "${runs:-0}" "$rate" "$crashes" "${figures#"$target: "}"
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    echo "fuzz: $target failed (status $status); its log ends:" >&2
    tail -n 60 "$log" >&2
    for artifact in "$work/$target"-*; do
      [ -e "$artifact" ] && { echo "input $(basename "$artifact") as hex:" >&2; od -An -tx1 "$artifact" | head -20 >&2; }
    done
  fi
done
exit "$failed"
