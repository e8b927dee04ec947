#!/bin/sh
# Runs one test command on its own, so that tests can run side by side:
#
#   run-isolated.sh [--x11 WxHxD] [--openbox] -- command [arguments...]
#
# The command gets a fresh home of its own (HOME, XDG_CONFIG_HOME,
# XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR in a new temporary folder,
# removed afterwards), so no settings, caches or sockets are shared with
# another test or with an earlier run. With --x11 it gets an X server of its
# own of that screen size: Xvfb picks a free display number itself
# (-displayfd), which no two servers starting at once can both take. With
# --openbox, openbox manages the command's windows on it
# (with-openbox.sh). The command's exit status is the script's.
set -u

screen=""
openbox=0
while [ $# -gt 0 ]; do
  case "$1" in
    --x11) screen="$2"; shift 2 ;;
    --openbox) openbox=1; shift ;;
    --) shift; break ;;
    *) echo "run-isolated: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "run-isolated: no command" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
top=$(mktemp -d "${TMPDIR:-/tmp}/kestova-test.XXXXXX") || exit 1
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

mkdir -p "$top/home" "$top/config" "$top/data" "$top/cache" "$top/runtime"
chmod 700 "$top/runtime"
export HOME="$top/home" XDG_CONFIG_HOME="$top/config" XDG_DATA_HOME="$top/data"
export XDG_CACHE_HOME="$top/cache" XDG_RUNTIME_DIR="$top/runtime"

if [ -n "$screen" ]; then
  # Xvfb writes the display's number to the file once it takes connections.
  # -noreset: the server stays as it is while no client is connected.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$top/display" >"$top/xvfb.log" 2>&1 &
  xvfb=$!
  tries=0
  until grep -q '^[0-9][0-9]*$' "$top/display" 2>/dev/null; do
    tries=$((tries + 1))
    # A minute: a loaded machine can be slow to start one.
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -gt 600 ]; then
      echo "run-isolated: Xvfb did not start" >&2
      cat "$top/xvfb.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$top/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY XAUTHORITY
fi

if [ "$openbox" -eq 1 ]; then
  "$here/with-openbox.sh" "$@"
else
  "$@"
fi
status=$?
exit "$status"
