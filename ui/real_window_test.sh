#!/usr/bin/env bash
# Starts the program in a real X window, and checks what only a real window
# shows: where its frame opens on this screen (at the scale in
# QT_SCALE_FACTOR, if any), its icons, the keys on its buttons, and the
# message box. Run under xvfb-run, with the screen size to try, and a window
# manager: with_window_manager.sh real_window_test.sh <program>
set -euo pipefail
program=$1
title=$(basename "$program")
title=${title%%.*}
scale=${QT_SCALE_FACTOR:-1}
# The room of Fusion's scroll bar, in device-independent pixels.
bar=14

fail() { echo "real window test: $*" >&2; exit 1; }
# shellcheck source-path=SCRIPTDIR source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"

"$program" &
program_pid=$!
dump=$(mktemp)
trap 'end_process "$program_pid"; rm -f "$dump"' EXIT
form=$(wait_for_window Form1) || fail "the window Form1 did not appear"

# Device pixels from device-independent ones, and back, rounded as Qt does.
device() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n * s + 0.5 }'; }
logical() { awk -v n="$1" -v s="$scale" 'BEGIN { printf "%d", n / s + 0.5 }'; }

# The place: the frame at 773,35 where it fits, else moved the least distance
# into the screen, and shrunk where the screen is smaller than the frame;
# where it is too low only, wider by the scroll bar (too narrow only: higher).
frame_known() { xprop -id "$form" _NET_FRAME_EXTENTS | grep -q '='; }
wait_until 10 frame_known || fail "the window manager gave the window no frame"
read -r left right top bottom < <(xprop -id "$form" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
room_x=$(logical "$screen_width") room_y=$(logical "$screen_height")
borders_x=$(($(logical "$left") + $(logical "$right")))
borders_y=$(($(logical "$top") + $(logical "$bottom")))
client_x=834 client_y=599
if [ $((client_y + borders_y)) -gt "$room_y" ] && [ $((client_x + borders_x)) -le "$room_x" ]; then
  client_x=$((client_x + bar))
elif [ $((client_x + borders_x)) -gt "$room_x" ] && [ $((client_y + borders_y)) -le "$room_y" ]; then
  client_y=$((client_y + bar))
fi
fit() {  # designed start, client length, frame borders, screen length (device-independent)
  local start=$1 length=$2 borders=$3 room=$4
  if [ $((length + borders)) -ge "$room" ]; then
    echo "0 $((room - borders))"
  elif [ $((start + length + borders)) -gt "$room" ]; then
    echo "$((room - length - borders)) $length"
  else
    echo "$start $length"
  fi
}
read -r frame_x width < <(fit 773 "$client_x" "$borders_x" "$room_x")
read -r frame_y height < <(fit 35 "$client_y" "$borders_y" "$room_y")
expected="frame at $(device "$frame_x"),$(device "$frame_y"), client area $(device "$width") x $(device "$height")"
geometry() {
  xwininfo -id "$form" | awk -v l="$left" -v t="$top" '
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width/ { w = $2 } /Height/ { h = $2 }
    END { print x - l, y - t, w, h }'
}
# At scale 1 exactly as worked out; at a fractional scale, where Qt rounds the
# place, the size and the margins to whole device pixels, within 2 device
# pixels of it and inside the screen to the pixel.
placed() {
  local x y w h
  read -r x y w h < <(geometry)
  actual="frame at $x,$y, client area $w x $h"
  if [ "$scale" = 1 ]; then
    [ "$actual" = "$expected" ]
  else
    local near
    near=$(awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v ex="$(device "$frame_x")" \
      -v ey="$(device "$frame_y")" -v ew="$(device "$width")" -v eh="$(device "$height")" \
      'function off(a, b) { return a > b ? a - b : b - a }
       BEGIN { print (off(x, ex) <= 2 && off(y, ey) <= 2 && off(w, ew) <= 2 && off(h, eh) <= 2) }')
    [ "$near" = 1 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
      [ $((x + left + w + right)) -le "$screen_width" ] &&
      [ $((y + top + h + bottom)) -le "$screen_height" ]
  fi
}
wait_until 5 placed ||
  fail "on ${screen_width}x$screen_height at scale $scale: $actual, expected $expected"

# The program's own icons, at the sizes window managers ask for: every
# rendition, in device pixels (at a fractional scale Qt scales them to those,
# but none up beyond the largest, 256). xprop reads the whole property only
# where told that it is this long.
icons=$(xprop -len 16777216 -id "$form" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)
for size in 16 24 32 48 64 128 256; do
  pixels=$(device "$size")
  [ "$pixels" -le 256 ] || pixels=256
  grep -q "Icon ($pixels x $pixels)" <<<"$icons" ||
    fail "the window has no $pixels-pixel icon: $(echo "$icons" | tr '\n' ' ')"
done

# The keyboard alone: Return and the keypad's Enter on the focused button.
# Tab eight times from the first box reaches «Рассчитать!», once more «О программе».
xdotool windowactivate --sync "$form" >/dev/null 2>&1 || xdotool windowfocus --sync "$form"
for _ in $(seq 8); do xdotool key Tab; done
# The message box, to the window manager: a modal dialog over the window,
# of fixed size, asking for no minimise or maximise button (Motif functions
# and decorations without them); minimised all the same (openbox lets every
# window be), it comes back at once with the window under it.
check_box() {
  local box=$1 props motif functions decorations
  props=$(xprop -id "$box")
  grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" ||
    fail "the message box is no dialog: $(grep _NET_WM_WINDOW_TYPE <<<"$props")"
  [ "$(printf '%d' "$(sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p' <<<"$props")")" = "$((form))" ] ||
    fail "the message box is not transient for the window: $(grep WM_TRANSIENT_FOR <<<"$props")"
  grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_MODAL' <<<"$props" || fail "the message box is not modal"
  local least most
  least=$(sed -n 's/^[[:space:]]*program specified minimum size: //p' <<<"$props")
  most=$(sed -n 's/^[[:space:]]*program specified maximum size: //p' <<<"$props")
  if [ -z "$least" ] || [ "$least" != "$most" ]; then
    fail "the message box's size is not fixed: least $least, most $most"
  fi
  ! grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$props" || fail "the window manager may maximise the message box"
  motif=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props" | tr -d ' ')
  IFS=, read -r _ functions decorations _ <<<"$motif"
  # Motif: functions minimise 8, maximise 16; decorations minimise 32, maximise 64.
  if [ -z "$functions" ] || [ $((functions & 24)) -ne 0 ] || [ $((decorations & 96)) -ne 0 ]; then
    fail "the message box asks for minimise or maximise: _MOTIF_WM_HINTS $motif"
  fi
  timeout 5 xdotool windowminimize --sync "$box" || true
  both_shown() {
    xwininfo -id "$box" | grep -q 'IsViewable' && xwininfo -id "$form" | grep -q 'IsViewable'
  }
  wait_until 5 both_shown || fail "minimising the message box left it or the window hidden"
  # In the middle of the screen's work area; and the window under it
  # minimised and both come back (the box is made the active window last),
  # the box is where it was.
  local place
  place=$(client_place "$box")
  centred "$place" || fail "the message box is not in the middle of the screen: $place"
  timeout 5 xdotool windowminimize --sync "$form" || true
  box_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$box")" ]; }
  wait_until 5 both_shown || fail "minimising the window left it or the message box hidden"
  wait_until 5 box_active || fail "the message box did not come back active"
  where_it_was() { [ "$(client_place "$box")" = "$place" ]; }
  wait_until 5 where_it_was ||
    fail "after the window's minimise the message box is at $(client_place "$box"), not $place"
}
# A window's client area, device pixels: x y width height.
client_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width/ { w = $2 } /Height/ { h = $2 } END { print x, y, w, h }'
}
# Whether the client area at x y width height is centred on the work area,
# to the 2 device pixels that Qt's rounding may leave at a fractional scale.
centred() {
  local x y w h area
  read -r x y w h <<<"$1"
  area=$(xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f1-4 | tr -d ,)
  awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v area="$area" 'BEGIN {
    split(area, a, " "); dx = 2 * x + w - (2 * a[1] + a[3]); dy = 2 * y + h - (2 * a[2] + a[4])
    exit !(dx <= 4 && dx >= -4 && dy <= 4 && dy >= -4) }'
}
for key in Return KP_Enter; do
  xdotool key "$key"
  box=$(wait_for_window "$title") || fail "$key on «Рассчитать!» showed no message"
  [ "$key" != Return ] || check_box "$box"
  xdotool windowfocus --sync "$box"
  xdotool key "$( [ "$key" = Return ] && echo Escape || echo KP_Enter)"
  wait_until_gone "$title" || fail "the box stayed open"
  xdotool windowfocus --sync "$form"
done
looks() { xwd -id "$form" -silent | md5sum; }
looks_other_than() { [ "$(looks)" != "$1" ]; }
looks_as() { [ "$(looks)" = "$1" ]; }
# The focus mark moves to «О программе»: the page to come back to.
before=$(looks)
xdotool key Tab
wait_until 5 looks_other_than "$before" || fail "Tab did not move the focus mark to «О программе»"
main_page=$(looks)
xdotool key Return
wait_until 5 looks_other_than "$main_page" || fail "Return on «О программе» did not open the help page"
# The help text covers what it covers to the device pixel, at any scale:
# its top edge reads the same over the bakery panel (x 300 to 500) as over
# the bare workspace.
pixels="$(dirname "$0")/testing/window_pixels.py"
xwd -id "$form" -silent >"$dump"
python3 "$pixels" edge-covered "$dump" "$(device 150)" "$(device 400)" ||
  fail "at scale $scale the help text's top edge does not cover what lies under it"
xdotool key KP_Enter
wait_until 5 looks_as "$main_page" ||
  fail "the keypad's Enter on «Назад» did not bring the main page back as it was"

# «Рассчитать!» with the mouse, nothing typed yet: the input-error box, found
# by the application's title, closed with Enter. The view scrolled back to
# its top first (the focus on «О программе» may have scrolled it down): the
# title panel's sky blue from row 10 on.
at_the_top() {
  xwd -id "$form" -silent >"$dump"
  [ "$(python3 "$pixels" colour "$dump" "$(device 20)" "$(device 8)")" = ABABAB ] &&
    [ "$(python3 "$pixels" colour "$dump" "$(device 20)" "$(device 12)")" = A6CAF0 ]
}
if [ "$width" -ge 500 ] && [ "$height" -ge 360 ]; then
  xdotool mousemove --window "$form" "$(device 250)" "$(device 250)" click --repeat 40 --delay 10 4
  wait_until 5 at_the_top || fail "the wheel did not scroll the window back to its top"
  xdotool mousemove --window "$form" "$(device 400)" "$(device 330)" click 1
  box=$(wait_for_window "$title") || fail "no message box after the click"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_until_gone "$title" || fail "Enter left the box open"
fi

# Where the window scrolls down only, the scroll range ends at the designed
# client area: scrolled to its end, the 19 px below «О программе» (from 580
# to 599) are the last that show.
if [ "$height" -lt 599 ] && [ "$width" -ge 834 ]; then
  xdotool mousemove --window "$form" "$(device 250)" "$(device 60)" click --repeat 40 --delay 10 5
  below=$(device 19)
  scrolled_to_the_end() {
    xwd -id "$form" -silent >"$dump"
    rows=$(python3 "$pixels" rows-below "$dump" "$(device 85)")
    [ "$rows" -ge $((below - 1)) ] && [ "$rows" -le $((below + 1)) ]
  }
  wait_until 5 scrolled_to_the_end ||
    fail "scrolled to the end, $rows device pixels show below «О программе», not $below"
fi

kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
xdotool search --onlyvisible --name '^Form1$' >/dev/null || fail "the window is gone"
echo "real window test on ${screen_width}x$screen_height at scale $scale: passed ($actual)"
