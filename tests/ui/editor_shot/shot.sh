#!/bin/sh
# Starts Xvfb on a free display of :30 to :39, shows a letter window with
# formulas in it and saves the screen as a PNG; fails when no picture came.
set -eu
program=$1
picture=$2
mkdir -p "$(dirname "$picture")"
rm -f "$picture"
display=""
for n in 30 31 32 33 34 35 36 37 38 39; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "no free display in :30..:39" >&2; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
i=0
while [ ! -e "/tmp/.X11-unix/X$display" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$program" "$picture"
[ -s "$picture" ] || { echo "no picture in $picture" >&2; exit 1; }
echo "picture: $picture"
