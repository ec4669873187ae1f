#!/bin/sh
# Runs a program on its own Xvfb display: under_xvfb.sh N program [args...]
# The server is started with -noreset (the Caps Lock state must survive the
# clients) and stopped afterwards, whatever the program's result.
set -u
display=":$1"
shift
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT INT TERM
# Wait until the display answers.
tries=0
until xdpyinfo -display "$display" >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "Xvfb $display did not start" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@"
