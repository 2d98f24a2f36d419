#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY with openbox managing its
# windows, as on a desktop: frames, focus on new windows, a work area.
# Usage (under xvfb-run): with_window_manager.sh <command> [arguments...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_windows.sh
. "$(dirname "$0")/x_windows.sh"
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
trap 'end_process "$window_manager"' EXIT
managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 5 managing || {
  echo "with_window_manager: openbox did not start" >&2
  exit 1
}
"$@"
