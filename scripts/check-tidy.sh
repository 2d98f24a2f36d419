#!/usr/bin/env bash
# Runs clang-tidy on the calculation core's sources (tests and test support
# left out) with core/.clang-tidy: fails on any finding. The compile
# commands come from a configure-only build folder, build/tidy.
# Usage: scripts/check-tidy.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-tidy >/dev/null ||
  { echo "check-tidy: clang-tidy is missing (scripts/setup.sh build installs it)" >&2; exit 1; }
# shellcheck source=lib/source_files.sh
. scripts/lib/source_files.sh

mapfile -t files < <(source_files 'core/*.cpp' | grep -v -e '_test\.cpp$' -e '^core/testing/')
[ ${#files[@]} -gt 0 ] || { echo "check-tidy: found no core sources under $(pwd)" >&2; exit 1; }
cmake -S . -B build/tidy -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DTRANSPORT_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
# Its progress and its count of the compiler's suppressed warnings on each
# file are noise.
clang-tidy --quiet -p build/tidy "${files[@]}" 2>&1 |
  { grep -v -E '^([0-9]+ warnings? generated\.|\[[0-9]+/[0-9]+\] Processing file .*)$' || true; }
version=$(clang-tidy --version | grep -o 'version [0-9]*' | cut -d' ' -f2)
echo "check-tidy: ${#files[@]} core sources pass clang-tidy $version"
