#!/bin/sh
# Sets up, builds and starts the client from the build tree, with its
# language files beside it in build/bin (where it also keeps its settings,
# account and mail). Without a reachable display it says so, runs the client
# inside a virtual X server instead and saves a screenshot of the main window.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
client="$root/build/bin/Vellumite"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$client"
fi

echo "No display can be reached (DISPLAY='${DISPLAY:-}'): starting the client inside Xvfb instead."
display=""
for n in 99 98 97 96 95 94 93 92 91 90; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=":$n"
    break
  fi
done
if [ -z "$display" ]; then
  echo "No free X display number between :90 and :99." >&2
  exit 1
fi
Xvfb "$display" -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
client_pid=""
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
export DISPLAY="$display"
i=0
until xdpyinfo >/dev/null 2>&1; do
  i=$((i + 1))
  if [ $i -gt 50 ]; then
    echo "Xvfb did not start on $display." >&2
    exit 1
  fi
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$client" &
client_pid=$!
if ! window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ Vellumite$' 2>/dev/null | head -n 1) ||
  [ -z "$window" ]; then
  echo "The client's main window did not appear." >&2
  exit 1
fi
sleep 1
shot="$root/build/vellumite-main-window.png"
import -window "$window" "$shot"
echo "The client runs on the virtual display $display; its main window: $shot"
# Shut the client down as the desktop would at log-out (it saves and exits).
kill -TERM "$client_pid"
wait "$client_pid" || true
client_pid=""
