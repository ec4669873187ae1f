#!/bin/sh
# Sets up, builds everything and starts the client.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
if [ -x "$root/build/bin/Vellumite" ]; then
  exec "$root/build/bin/Vellumite"
fi
echo "Built the core libraries, their tests and build/bin/vellumite-convert."
echo "The client window comes in a later step; until then, try:"
echo "  build/bin/vellumite-convert letter.txt letter.png"
