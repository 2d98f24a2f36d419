#!/usr/bin/env bash
# Installs what is missing, builds the optimised program, the one a user
# runs, and opens its window.
# Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh program
cmake --preset release >/dev/null
cmake --build --preset release --target transport2x2
# Without a display the program says so and ends with status 1.
exec build/release/ui/transport2x2
