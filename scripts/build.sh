#!/bin/sh
# Configures and builds into build/ (or $1), passing further arguments to CMake.
# Ninja unless CMAKE_GENERATOR names another generator ("Unix Makefiles", the
# default one, say).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$dir" -G "${CMAKE_GENERATOR:-Ninja}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
