#!/usr/bin/env bash
# Installs what is missing, checks the sources, builds everything and runs
# every test: shellcheck on the shell scripts, the formatting check and
# clang-tidy on the core; the dev preset (debug, with the window, its tests
# on Qt's offscreen platform and on real displays, and the package test);
# the same built with clang, but for the tests on real displays and of the
# package (clang); the core again under the address and undefined-behaviour
# sanitizers (asan); and the core with
# double totals, as where long double is not the x87 format: long-double-64
# (x86-64 with -mlong-double-64) and aarch64 (cross-built, run under qemu).
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build program desktop-tests cross package

scripts/check-shell.sh
scripts/check-format.sh
scripts/check-tidy.sh

for preset in dev clang asan long-double-64 aarch64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
