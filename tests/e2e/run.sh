#!/usr/bin/env bash
# Runs the end-to-end suite: the real app under Xvfb, driven through
# WebKitWebDriver. Needs the app built first; the app is
# $QUORVEL_APP or build/bin/quorvel-tindlewick. Writes the screenshot of window
# "main" to build/e2e/window.png. Given test files, runs those instead of the
# suite (tests/service/run.sh runs the backup journey so).
#
# Each file gets an X server of its own (and each app its own data folder and
# driver port), so files run side by side: QUORVEL_E2E_JOBS at a time
# (default: the processor count, at least 2, since the files mostly wait on
# the window; 1 for files that share something else, as the backup journeys
# share the service stand-in). Each file's output is printed whole, in the order the files
# were started; any failed file fails the run, and the failed ones are named
# at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export QUORVEL_APP="${QUORVEL_APP:-$root/build/bin/quorvel-tindlewick}"
if [ ! -x "$QUORVEL_APP" ]; then
  echo "e2e: $QUORVEL_APP is missing; build the app first" >&2
  exit 1
fi
# Files named relative to where the caller stands, before moving into the suite's folder.
files=()
for file in "$@"; do files+=("$(realpath -- "$file")"); done
set -- "${files[@]}"
cd "$here"
if ! npm ls --silent >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
mkdir -p "$root/build/e2e"
if [ "$#" -eq 0 ]; then set -- "$here"/*.test.mjs; fi
parallel="${QUORVEL_E2E_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ -n "${QUORVEL_E2E_JOBS:-}" ] || [ "$parallel" -ge 2 ] || parallel=2
[ "$parallel" -ge 1 ] 2>/dev/null || parallel=2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs file number N on a display of its own; its output goes to $work/N.log
# and, last, its exit status to $work/N.status.
run_file() {
  local index="$1" file="$2" log="$work/$1.log" server="" display status=0
  trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true' EXIT
  # -displayfd: the server picks a free display itself and writes its number
  # once it is ready, so files started together never reach for the same one.
  Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$work/$index.display" 2>"$work/$index.xvfb" &
  server=$!
  for _ in $(seq 1 600); do [ -s "$work/$index.display" ] && break; sleep 0.05; done
  display="$(head -n 1 "$work/$index.display" 2>/dev/null || true)"
  if [ -z "$display" ]; then
    { echo "e2e: no X server for $file"; cat "$work/$index.xvfb"; } >"$log"
    status=1
  else
    DISPLAY=":$display" node --test --test-concurrency=1 --test-timeout=180000 "$file" >"$log" 2>&1 || status=$?
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
  echo "$status" >"$work/$index.status"
}

failed=()
reported=0
# Prints, in the order they were started, the output of every file that has
# ended, up to the first that has not.
report_ended() {
  while [ "$reported" -lt "$#" ] && [ -e "$work/$((reported + 1)).status" ]; do
    reported=$((reported + 1))
    local file="${!reported}"
    echo "=== e2e: ${file#"$here"/}"
    cat "$work/$reported.log"
    [ "$(cat "$work/$reported.status")" = 0 ] || failed+=("${file#"$here"/}")
  done
}

index=0
for file in "$@"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
    report_ended "$@"
  done
  index=$((index + 1))
  run_file "$index" "$file" &
done
wait || true
report_ended "$@"

if [ "${#failed[@]}" -ne 0 ]; then
  echo "e2e: ${#failed[@]} of $# file(s) failed: ${failed[*]}" >&2
  exit 1
fi
if [ "$reported" -ne "$#" ]; then
  echo "e2e: only $reported of $# file(s) reported" >&2
  exit 1
fi
echo "e2e: $# file(s) passed"
