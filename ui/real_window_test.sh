#!/usr/bin/env bash
# Starts the program in a real X window, and checks what only a real window
# shows: where its frame opens on this screen, its icon, the keys on its
# buttons, and the message box. Run under xvfb-run, with the screen size to
# try, and a window manager: with_window_manager.sh real_window_test.sh <program>
set -euo pipefail
program=$1
title=$(basename "$program")
title=${title%%.*}

fail() { echo "real window test: $*" >&2; exit 1; }
# shellcheck source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"

"$program" &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true' EXIT
form=$(wait_for_window Form1) || fail "the window Form1 did not appear"

# The place: the frame at 773,35 where it fits, else moved the least distance
# into the screen, and shrunk where the screen is smaller than the frame.
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
read -r left right top bottom < <(xprop -id "$form" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
fit() {  # designed start, designed client length, frame borders, screen length
  local start=$1 length=$2 borders=$3 room=$4
  if [ $((length + borders)) -ge "$room" ]; then
    echo "0 $((room - borders))"
  elif [ $((start + length + borders)) -gt "$room" ]; then
    echo "$((room - length - borders)) $length"
  else
    echo "$start $length"
  fi
}
read -r frame_x width < <(fit 773 834 $((left + right)) "$screen_width")
read -r frame_y height < <(fit 35 599 $((top + bottom)) "$screen_height")
expected="frame at $frame_x,$frame_y, client area $width x $height"
for _ in $(seq 30); do
  x=$(xwininfo -id "$form" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$form" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$form" | awk '/Width/ {print $2}')
  h=$(xwininfo -id "$form" | awk '/Height/ {print $2}')
  actual="frame at $((x - left)),$((y - top)), client area $w x $h"
  [ "$actual" = "$expected" ] && break
  sleep 0.1
done
[ "$actual" = "$expected" ] ||
  fail "on ${screen_width}x$screen_height: $actual, expected $expected"

# The program's own icon, at the sizes window managers ask for.
icons=$(xprop -id "$form" _NET_WM_ICON | grep -c 'Icon (' || true)
[ "$icons" -ge 1 ] || fail "the window has no icon of its own"

# The keyboard alone: Return and the keypad's Enter on the focused button.
# Tab eight times from the first box reaches «Рассчитать!», once more «О программе».
xdotool windowactivate --sync "$form" >/dev/null 2>&1 || xdotool windowfocus --sync "$form"
for _ in $(seq 8); do xdotool key Tab; done
for key in Return KP_Enter; do
  xdotool key "$key"
  box=$(wait_for_window "$title") || fail "$key on «Рассчитать!» showed no message"
  xdotool windowfocus --sync "$box"
  xdotool key "$( [ "$key" = Return ] && echo Escape || echo KP_Enter)"
  wait_until_gone "$title" || fail "the box stayed open"
  xdotool windowfocus --sync "$form"
done
xdotool key Tab
main_page=$(xwd -id "$form" -silent | md5sum)
xdotool key Return
sleep 0.3
help_page=$(xwd -id "$form" -silent | md5sum)
[ "$help_page" != "$main_page" ] || fail "Return on «О программе» did not open the help page"
xdotool key KP_Enter
sleep 0.3
[ "$(xwd -id "$form" -silent | md5sum)" = "$main_page" ] ||
  fail "the keypad's Enter on «Назад» did not bring the main page back as it was"


# «Рассчитать!» with the mouse, nothing typed yet: the input-error box, found
# by the application's title, closed with Enter.
if [ "$width" -ge 500 ] && [ "$height" -ge 360 ]; then
  xdotool mousemove --window "$form" 400 330 click 1
  box=$(wait_for_window "$title") || fail "no message box after the click"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_until_gone "$title" || fail "Enter left the box open"
fi

kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "the window is gone"
echo "real window test on ${screen_width}x$screen_height: passed ($actual)"
