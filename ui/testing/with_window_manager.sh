#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY with openbox managing its
# windows, as on a desktop: frames, focus on new windows, a work area.
# Usage (under xvfb-run): with_window_manager.sh <command> [arguments...]
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || {
  echo "with_window_manager: openbox did not start" >&2
  exit 1
}
"$@"
