#!/bin/sh
# Runs a test program in the current X session with openbox managing its
# windows, as a desktop user has a window manager: full screen, placement and
# frames then behave as they do there. Openbox goes when the program ends.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
openbox --sm-disable >"$log" 2>&1 &
wm=$!
# The window manager is up once it has announced itself on the root window;
# on a loaded machine that can take a while, so it gets a minute.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if ! kill -0 "$wm" 2>/dev/null || [ "$tries" -gt 600 ]; then
    echo "with-openbox: openbox did not start" >&2
    cat "$log" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
