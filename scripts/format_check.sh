#!/bin/sh
# Fails when a C++ file of the tree differs from what clang-format (the root
# .clang-format) makes of it, naming the files. Format them with
#   clang-format -i FILE...
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.h' '*.cpp')
else
  files=$(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
fi
unformatted=""
for file in $files; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then unformatted="$unformatted $file"; fi
done
if [ -n "$unformatted" ]; then
  echo "format: not formatted by clang-format:"
  for file in $unformatted; do echo "  $file"; done
  exit 1
fi
echo "format: every file formatted"
