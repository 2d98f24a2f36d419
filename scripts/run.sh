#!/usr/bin/env bash
# Installs what is missing, builds the program and opens its window.
# Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build ui
cmake --preset dev >/dev/null
cmake --build --preset dev --target transport2x2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run: the program is built at build/dev/ui/transport2x2" >&2
  exit 1
fi
exec build/dev/ui/transport2x2
