#!/usr/bin/env bash
# Starts the program beside a headless Wayland compositor (weston): natively
# on Wayland where no X server is, and on X, without a word about platform
# plugins, where both are. Run under xvfb-run, for the X server:
# wayland_test.sh <program>
set -euo pipefail
program=$1

fail() { echo "wayland test: $*" >&2; exit 1; }
# shellcheck source-path=SCRIPTDIR source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
client=
cleanup() {
  end_process "$client"
  end_process "$compositor"
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
socket=transport2x2-test
weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$socket" \
  --idle-time=0 --log="$runtime/weston.log" &
compositor=$!
listening() { [ -S "$runtime/$socket" ]; }
wait_until 5 listening || fail "weston did not start: $(cat "$runtime/weston.log")"
unset QT_QPA_PLATFORM

# Starts the program in the background with the given environment changes;
# its standard error, with the client's side of the Wayland protocol, in $log.
start() {
  log=$runtime/client-$RANDOM.log
  env "$@" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    "$program" 2>"$log" &
  client=$!
}

stop() {
  end_process "$client"
  client=
}

# Wayland only: a native window titled Form1, drawn, that stays. libwayland
# writes an object as interface@id, or interface#id from 1.23 on.
start -u DISPLAY
titled='xdg_toplevel[@#][0-9]*\.set_title("Form1")'
drawn='wl_surface[@#][0-9]*\.attach(wl_buffer[@#]'
shown_or_ended() {
  { grep -q "$titled" "$log" && grep -q "$drawn" "$log"; } || ! kill -0 "$client" 2>/dev/null
}
wait_until 10 shown_or_ended || true
grep -q "$titled" "$log" || fail "no Wayland window Form1: $(grep -v '^\[' "$log" | head -n 20)"
grep -q "$drawn" "$log" || fail "the Wayland window Form1 was never drawn"
kill -0 "$client" 2>/dev/null || fail "the program ended on Wayland: $(grep -v '^\[' "$log")"
stop

# Both: the window on X, where its designed place holds, and not a word
# about platform plugins.
start
wait_for_window Form1 >/dev/null || fail "no X window Form1 with both displays"
! grep -q 'xdg_toplevel[@#]' "$log" || fail "the program opened a Wayland window as well"
! grep -qi 'plugin' "$log" || fail "warnings with both displays: $(grep -i plugin "$log")"
stop

echo "wayland test: passed"
