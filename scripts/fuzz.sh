#!/bin/sh
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ (a warning is an error) and runs
# each one.
#   scripts/fuzz.sh --brief        every target for about 20 seconds (CI)
#   scripts/fuzz.sh [seconds]      every target for that long (default 300)
# Corpora are kept in build-fuzz/corpus/<target>; a finding stops the run
# with the crashing input in build-fuzz/findings/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-fuzz"
seconds=300
case "${1:-}" in
  --brief) seconds=20 ;;
  "") ;;
  *) seconds=$1 ;;
esac

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Werror"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DVELLUMITE_FUZZ=ON -DVELLUMITE_UI=OFF \
  -DVELLUMITE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null

targets=$(find "$root/fuzz" -mindepth 2 -name CMakeLists.txt -exec sed -n 's/^vellumite_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' {} \; | sort)
[ -n "$targets" ] || { echo "fuzz: no targets"; exit 0; }
# shellcheck disable=SC2086
cmake --build "$dir" --target $targets

mkdir -p "$dir/findings"
for target in $targets; do
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$target-" "$corpus" 2>"$dir/$target.log" ||
    { tail -n 40 "$dir/$target.log"; echo "fuzz: $target found a fault"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$dir/$target.log" | sed "s/^/  /"
done
echo "fuzz: no findings"
