#!/usr/bin/env bash
# Starts the program beside a headless Wayland compositor (weston): natively
# on Wayland where no X server is, and on X, without a word about platform
# plugins, where both are. Run under xvfb-run, for the X server:
# wayland_test.sh <program>
set -euo pipefail
program=$1

fail() { echo "wayland test: $*" >&2; exit 1; }
# shellcheck source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
client=
cleanup() {
  kill $client $compositor 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime
socket=transport2x2-test
weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$socket" \
  --idle-time=0 --log="$runtime/weston.log" &
compositor=$!
for _ in $(seq 50); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || fail "weston did not start: $(cat "$runtime/weston.log")"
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
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  client=
}

# Wayland only: a native window titled Form1 that stays.
start -u DISPLAY
for _ in $(seq 100); do
  grep -q 'xdg_toplevel@[0-9]*\.set_title("Form1")' "$log" && break
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
grep -q 'xdg_toplevel@[0-9]*\.set_title("Form1")' "$log" ||
  fail "no Wayland window Form1: $(grep -v '^\[' "$log" | head -n 20)"
sleep 0.5
kill -0 "$client" 2>/dev/null || fail "the program ended on Wayland: $(grep -v '^\[' "$log")"
stop

# Both: the window on X, where its designed place holds, and not a word
# about platform plugins.
start
wait_for_window Form1 >/dev/null || fail "no X window Form1 with both displays"
! grep -q 'xdg_toplevel' "$log" || fail "the program opened a Wayland window as well"
! grep -qi 'plugin' "$log" || fail "warnings with both displays: $(grep -i plugin "$log")"
stop

echo "wayland test: passed"
