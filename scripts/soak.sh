#!/usr/bin/env bash
# The long runs of the reliability suites, after a build (scripts/build.sh):
# each fuzz target 10 minutes, 200 kill cycles over the runner and 10 in the
# window, 8 + 8 writers x 1,000 commands, the hostile path and HTML tables.
# Prints one table of figures at the end; exits non-zero when any suite failed.
#
#   scripts/soak.sh            SOAK_FUZZ_SECONDS, SOAK_KILL_CYCLES, SOAK_WRITER_COMMANDS,
#                              SOAK_WINDOW_CYCLES and QUORVEL_SEED change the lengths.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
tests="$root/build/bin/native_tests"
if [ ! -x "$tests" ]; then
  echo "soak: $tests is missing; run scripts/build.sh first" >&2
  exit 1
fi
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
rows=()
failed=0

# run NAME FIGURE-PATTERN COMMAND...: runs the suite, keeps its last figure line.
run() {
  local name="$1" pattern="$2"
  shift 2
  local started=$SECONDS status=0
  echo "soak: $name ..." >&2
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  local figures
  figures=$(sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" | grep -E "$pattern" | tail -n 5 | sed 's/^ *//' | paste -sd '|' -)
  local result=pass
  if [ "$status" -ne 0 ]; then
    result=FAIL
    failed=1
    tail -n 40 "$logs/$name.log" >&2
  fi
  rows+=("$(printf '%-16s %-5s %6ss  %s' "$name" "$result" "$((SECONDS - started))" "${figures:-no figures}")")
}

run fuzz "^(target|dispatch|words|asset_request) " bash tests/fuzz/run.sh "${SOAK_FUZZ_SECONDS:-600}"
run kill-loop "^crash loop:" env QUORVEL_KILL_CYCLES="${SOAK_KILL_CYCLES:-200}" "$tests" --gtest_filter='CrashLoop.*'
run writers "^concurrent writers:" env QUORVEL_WRITER_COMMANDS="${SOAK_WRITER_COMMANDS:-1000}" "$tests" \
  --gtest_filter='ConcurrentWriters.*'
run hostile-paths "^hostile paths:" "$tests" --gtest_filter='HostilePaths.*:HostileInput.*'
run hostile-html "hostile HTML:" npx vitest run ui/test/hostileHtml.test.tsx
run window "(window kill cycles|hostile HTML in the window):" env QUORVEL_WINDOW_KILL_CYCLES="${SOAK_WINDOW_CYCLES:-10}" \
  xvfb-run -a -s "-screen 0 1920x1080x24" node --test --test-concurrency=1 --test-timeout=1800000 \
  tests/e2e/crash.test.mjs tests/e2e/hostile-html.test.mjs

printf '\n%-16s %-5s %7s  %s\n' suite result time figures
printf '%s\n' "${rows[@]}"
exit "$failed"
