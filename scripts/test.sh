#!/usr/bin/env bash
# Builds everything and runs every test: native (CTest; the fuzz targets for a
# short fixed-seed run in their own sanitizer build; clang's thread-safety
# analysis; clang-format and clang-tidy, version 14, over the whole tree), the
# backup service client (tests/service), interface (typecheck, the import-floor
# lint, prettier, Vitest, the exported files in the tools that read them) and
# end-to-end (the real window under Xvfb).
#
# After the build, two lanes run side by side, each about as long as the
# other on two processors: the window lane (the end-to-end suite, which
# mostly waits on the window, then clang-tidy with the thread-safety analysis
# in the same pass) and the check lane (CTest, the fuzz run, clang-format, the
# interface checks and last the backup service tests, in turn). Each stage runs
# even when an earlier one failed; any failure fails the run. The check lane
# prints as it goes, the window lane's output follows when it ends, and last
# comes each stage's duration.
set -euo pipefail
cd "$(dirname "$0")/.."

work="$(mktemp -d)"
background=()  # process ids of the jobs started here
cleanup() {
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

# Runs one stage, appending "name<TAB>seconds<TAB>status" to the timings of
# its lane; returns the stage's status.
stage() {
  local lane="$1" name="$2" begun=$SECONDS status=0
  shift 2
  echo "=== $name"
  "$@" || status=$?
  printf '%s\t%s\t%s\n' "$name" $((SECONDS - begun)) "$status" >>"$work/$lane.timings"
  [ "$status" -eq 0 ] || echo "=== $name FAILED (status $status)"
  return "$status"
}

print_timings() {
  echo
  echo "Stage durations:"
  local lane name seconds status
  for lane in main window checks; do
    [ -e "$work/$lane.timings" ] || continue
    while IFS=$'\t' read -r name seconds status; do
      printf '  %-8s %-44s %4dm%02ds  %s\n' "$lane" "$name" $((seconds / 60)) $((seconds % 60)) \
        "$([ "$status" -eq 0 ] && echo ok || echo "FAILED ($status)")"
    done <"$work/$lane.timings"
  done
  printf '  %-53s %4dm%02ds\n' "whole run" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
}

failed() { grep -qv $'\t0$' "$work"/*.timings; }

jobs=$(nproc 2>/dev/null || echo 2)

stage main "packages" bash scripts/install-deps.sh || { print_timings; exit 1; }
# The readers' tools download while the build runs (apt is free again by then).
(stage main "packages for the readers (alongside the build)" bash scripts/install-deps.sh --test-tools \
  >"$work/test-tools.log" 2>&1) &
tools=$!
background+=("$tools")
stage main "build" env QUORVEL_TEST_BUILD=1 bash scripts/build.sh || { print_timings; exit 1; }

window_lane() {
  stage window "end-to-end" bash tests/e2e/run.sh || true
  stage window "clang-tidy and thread-safety analysis" node scripts/check-native.mjs tidy threads || true
}
window_lane >"$work/window.log" 2>&1 &
window=$!
background+=("$window")

stage checks "ctest" ctest --test-dir build --output-on-failure -j "$jobs" || true
stage checks "fuzz" bash tests/fuzz/run.sh || true
stage checks "clang-format" node scripts/check-native.mjs format || true
stage checks "typecheck" npm run typecheck || true
stage checks "lint" npm run lint || true
stage checks "prettier" npm run format:check || true
# One worker a processor: on two, the default of one leaves a processor idle whenever the window lane waits.
stage checks "vitest" npm test -- --maxWorkers="$jobs" || true
wait "$tools" || true
cat "$work/test-tools.log"
stage checks "readers" npm run test:readers || true
# Last in this lane, which ends sooner: the window lane's end-to-end files are long done by then.
stage checks "backup service" bash tests/service/run.sh || true

wait "$window" || true
background=()
echo
echo "=== window lane output (end-to-end, clang-tidy)"
cat "$work/window.log"

print_timings
if failed; then
  echo "test: FAILED" >&2
  exit 1
fi
echo "test: every stage passed"
