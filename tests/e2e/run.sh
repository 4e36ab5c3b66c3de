#!/usr/bin/env bash
# Runs the end-to-end suite: the real app under Xvfb, driven through
# WebKitWebDriver. Needs the app built first; the app is
# $QUORVEL_APP or build/bin/quorvel-tindlewick. Writes the screenshot of window
# "main" to build/e2e/window.png. Given test files, runs those instead of the
# suite (tests/service/run.sh runs the backup journey so).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export QUORVEL_APP="${QUORVEL_APP:-$root/build/bin/quorvel-tindlewick}"
if [ ! -x "$QUORVEL_APP" ]; then
  echo "e2e: $QUORVEL_APP is missing; build the app first" >&2
  exit 1
fi
cd "$here"
if ! npm ls --silent >/dev/null 2>&1; then
  npm ci --no-audit --no-fund
fi
mkdir -p "$root/build/e2e"
if [ "$#" -eq 0 ]; then set -- "$here"/*.test.mjs; fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  node --test --test-concurrency=1 --test-timeout=180000 "$@"
