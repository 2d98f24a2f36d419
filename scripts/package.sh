#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and makes its DEB
# package in build/release. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build ui
cmake --preset release >/dev/null
cmake --build --preset release --target transport2x2
(cd build/release && cpack -G DEB)
