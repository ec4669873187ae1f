#!/bin/sh
# Runs the codec benchmarks and, in the same run on 64 MiB of random bytes,
# times coreutils base64 encoding (lines of 72, as the mail encoder writes
# them) and decoding, for comparison. Usage: bench/codecs/compare.sh [build dir]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target bench_codecs >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT INT TERM
head -c 67108864 /dev/urandom >"$data/raw"
base64 -w 72 "$data/raw" >"$data/b64"

echo "== load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/bench_codecs" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The best of five wall-clock runs, in milliseconds.
best() {
  bestMs=
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    if [ -z "$bestMs" ] || [ "$ms" -lt "$bestMs" ]; then bestMs=$ms; fi
  done
  echo "$bestMs"
}
encodeMs=$(best sh -c "base64 -w 72 '$data/raw' >/dev/null")
decodeMs=$(best sh -c "base64 -d '$data/b64' >/dev/null")
echo "== coreutils base64 on the same 64 MiB (best of 5, rates on the unencoded side)"
awk -v e="$encodeMs" -v d="$decodeMs" 'BEGIN {
  printf "coreutils base64 encode  %6d ms  %.3f GiB/s\n", e, 1 / 16 / (e / 1000)
  printf "coreutils base64 decode  %6d ms  %.3f GiB/s\n", d, 1 / 16 / (d / 1000)
}'
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg)"
