#!/usr/bin/env bash
# Builds everything into build/: the interface (dist/), then the native side
# (the app, quorvel-invoke, tests and benchmarks). The native libraries, which
# do not read dist/, compile while npm installs and builds the interface.
# With --app it builds only what the app needs (scripts/run.sh).
#
# QUORVEL_TEST_BUILD=1 (the test command) builds without debug information
# and as a unity build (a few files to a unit, so the JSON, SQLite and test
# headers are parsed once a unit instead of once a file), which no test can
# tell apart; clang-tidy then reads the per-file compile commands of a
# configure-only tree, build/per-file.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
if [ "${1:-}" = "--app" ]; then targets=(--target quorvel-tindlewick); fi

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
if [ "${QUORVEL_TEST_BUILD:-0}" = 1 ]; then
  settings=(-DQUORVEL_DEBUG_INFO=OFF -DCMAKE_UNITY_BUILD=ON)
  cmake -S . -B build/per-file -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_DEBUG_INFO=OFF \
    -DCMAKE_UNITY_BUILD=OFF >/dev/null
else
  settings=(-DQUORVEL_DEBUG_INFO=ON -DCMAKE_UNITY_BUILD=OFF)
  rm -rf build/per-file
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${settings[@]}"

ui_log="$(mktemp)"
trap 'rm -f "$ui_log"' EXIT
(npm ci --no-audit --no-fund && npm run build && npm run check:dist) >"$ui_log" 2>&1 &
ui=$!
libraries=0
cmake --build build -j "$jobs" --target quorvel_app || libraries=$?
ui_status=0
wait "$ui" || ui_status=$?
cat "$ui_log"
[ "$ui_status" -eq 0 ] || { echo "build: the interface failed (status $ui_status)" >&2; exit "$ui_status"; }
[ "$libraries" -eq 0 ] || { echo "build: the native libraries failed (status $libraries)" >&2; exit "$libraries"; }

# This build reads the folder list again and so takes in the files now in dist/.
cmake --build build -j "$jobs" "${targets[@]}"
