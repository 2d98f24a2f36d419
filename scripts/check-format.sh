#!/usr/bin/env bash
# Fails when a C++ file is not formatted as .clang-format says. The code is
# kept so that the clang-format of Debian 12 (14) and of Debian 13 (19)
# both accept it; CI checks it with both.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null ||
  { echo "check-format: clang-format is missing (scripts/setup.sh build installs it)" >&2; exit 1; }
# shellcheck source=lib/source_files.sh
. scripts/lib/source_files.sh

mapfile -t files < <(source_files '*.h' '*.cpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: found no C++ files under $(pwd)" >&2
  exit 1
fi
version=$(clang-format --version | grep -o 'version [0-9]*' | cut -d' ' -f2)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
  echo "check-format: ${#files[@]} files formatted as .clang-format says (clang-format $version)"
fi
