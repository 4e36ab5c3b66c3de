#!/usr/bin/env bash
# Runs the app as the driver asks, writes its process id to $QUORVEL_PID_FILE
# (when set) and its exit status to $QUORVEL_EXIT_FILE.
"$QUORVEL_WRAPPED_APP" "$@" &
app=$!
[ -n "${QUORVEL_PID_FILE:-}" ] && echo "$app" > "$QUORVEL_PID_FILE"
wait "$app"
status=$?
echo "$status" > "$QUORVEL_EXIT_FILE"
exit "$status"
