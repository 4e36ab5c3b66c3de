#!/usr/bin/env bash
# Runs the app as the driver asks, writes its process id to $QUORVEL_PID_FILE
# (when set) and its exit status to $QUORVEL_EXIT_FILE. Each file appears whole
# (written beside it, then renamed): the tests poll for it, and a file created
# but not yet written read as an empty status.
"$QUORVEL_WRAPPED_APP" "$@" &
app=$!
if [ -n "${QUORVEL_PID_FILE:-}" ]; then
  echo "$app" > "$QUORVEL_PID_FILE.part" && mv "$QUORVEL_PID_FILE.part" "$QUORVEL_PID_FILE"
fi
wait "$app"
status=$?
echo "$status" > "$QUORVEL_EXIT_FILE.part" && mv "$QUORVEL_EXIT_FILE.part" "$QUORVEL_EXIT_FILE"
exit "$status"
