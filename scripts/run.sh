#!/usr/bin/env bash
# Builds the app (only what it needs: scripts/build.sh builds the tests and
# benchmarks too) and starts it; under Xvfb when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh --app

app=build/bin/quorvel-tindlewick
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

# No display: an X server of our own, on a display it picks itself, so that
# the line below can name it.
work="$(mktemp -d)"
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
display="$(head -n 1 "$work/display" 2>/dev/null || true)"
[ -n "$display" ] || { echo "run: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
echo "run: no display, so the window is on the hidden X display :$display; to see it, run this in a desktop" \
  "session, or take a screenshot (with ImageMagick: DISPLAY=:$display import -window root window.png)"
status=0
DISPLAY=":$display" "$app" "$@" || status=$?
exit "$status"
