#!/usr/bin/env bash
# Starts the program in a real X window, clicks «Рассчитать!» before anything
# is typed, expects the message box, closes it with Enter, and expects the
# program to run on. Run under xvfb-run: real_window_test.sh <program>
set -euo pipefail
program=$1
title=$(basename "$program")
title=${title%%.*}

fail() { echo "real window test: $*" >&2; exit 1; }

# Prints the id of the visible window with exactly this name, once it exists.
wait_for_window() {
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

form=$(wait_for_window Form1) || fail "the window Form1 did not appear"
eval "$(xdotool getwindowgeometry --shell "$form")"
[ "$WIDTH x $HEIGHT" = "834 x 599" ] || fail "client area is $WIDTH x $HEIGHT"
[ "$X,$Y" = "773,35" ] || fail "window placed at $X,$Y"

# «Рассчитать!» lies at 300,300 and is 200 x 60.
xdotool mousemove --window "$form" 400 330 click 1
box=$(wait_for_window "$title") || fail "no message box after the click"
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || break
  sleep 0.1
done
! xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || fail "Enter left the box open"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "the window is gone"
echo "real window test: passed"
