#!/usr/bin/env bash
# Fails when a C++ file is not formatted as .clang-format says. Takes the
# files from git in a clone, and from the source folders otherwise (a copy
# or an unpacked source tree).
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
command -v clang-format >/dev/null ||
  { echo "check-format: clang-format is missing (scripts/setup.sh build installs it)" >&2; exit 1; }

if top=$(git rev-parse --show-toplevel 2>/dev/null) && [ "$(cd "$top" && pwd -P)" = "$root" ]; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: found no C++ files under $root" >&2
  exit 1
fi
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
  echo "check-format: ${#files[@]} files formatted as .clang-format says"
fi
