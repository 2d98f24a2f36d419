#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the debug
# build with the window and the package checks, the core again under the address and
# undefined-behaviour sanitizers, the core with double totals (as where long
# double is not the x87 format: on x86-64 with -mlong-double-64, and
# cross-built for aarch64 and run under qemu), and the formatting check.
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build ui cross package

scripts/check-format.sh

cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

for preset in long-double-64 aarch64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
