#!/bin/sh
# Started by WebKitWebDriver in place of the program: keeps the program's standard error, its
# process id and its exit status where the test can read them. The program runs in a session of
# its own, so that the driver ending this script at the close of its session ends nothing else.
setsid sh -c '
  [ -z "$QUILLON_START_FILE" ] || date +%s%N >"$QUILLON_START_FILE"
  "$QUILLON_BIN" "$@" 2>>"$QUILLON_STDERR_FILE" &
  echo $! >"$QUILLON_PID_FILE"
  wait $!
  echo $? >"$QUILLON_STATUS_FILE"' sh "$@" &
wait
