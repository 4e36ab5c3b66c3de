#!/usr/bin/env bash
# Runs the app as the driver asks and writes its exit status to $QUORVEL_EXIT_FILE.
"$QUORVEL_WRAPPED_APP" "$@"
status=$?
echo "$status" > "$QUORVEL_EXIT_FILE"
exit "$status"
