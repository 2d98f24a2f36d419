#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the debug
# build with the window, the core again under the address and
# undefined-behaviour sanitizers, and the formatting check.
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build ui package

scripts/check-format.sh

cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev

cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
