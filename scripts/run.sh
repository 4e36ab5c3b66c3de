#!/usr/bin/env bash
# Builds the app and starts it; under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

app=build/bin/quorvel-tindlewick
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
exec "$app" "$@"
