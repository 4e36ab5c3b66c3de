#!/usr/bin/env bash
# Builds the app and starts it; under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

app=build/bin/quorvel-tindlewick
if [ ! -x "$app" ]; then
  echo "run: the native core is built (build/bin/quorvel-invoke); the window app is not part of this build yet" >&2
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$app" "$@"
fi
exec "$app" "$@"
