#!/bin/sh
# Sets up, checks the formatting, builds (a warning is an error) and runs
# every test; then the core tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer. Ends non-zero on a failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/format_check.sh"
export QT_QPA_PLATFORM=offscreen
"$root/scripts/build.sh" "$root/build" -DCMAKE_CXX_FLAGS=-Werror
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"
# Without -Werror: under the sanitizers' instrumentation GCC reports
# uninitialised values that are not (in <regex> and <functional>, say).
# With CMake's default generator, so that the build is known to work with it
# as with Ninja (Makefiles make no folder for a command's output by themselves).
CMAKE_GENERATOR="Unix Makefiles" "$root/scripts/build.sh" "$root/build-sanitize-make" \
  -DVELLUMITE_SANITIZE=ON -DVELLUMITE_UI=OFF -DVELLUMITE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize-make" --output-on-failure -j "$(nproc)" -LE slow
if [ -x "$root/scripts/fuzz.sh" ]; then "$root/scripts/fuzz.sh" --brief; fi
echo "test: all passed"
