#!/usr/bin/env bash
# The X server that -display names, in each form the command line takes, with
# DISPLAY unset or naming a display without a server: the window opens there.
# A server that turns the program away (no authority for it) gives one line
# in Russian and status 1. Run under xvfb-run, for the X server:
# display_option_test.sh <program>
set -euo pipefail
program=$1

fail() { echo "display option test: $*" >&2; exit 1; }
# shellcheck source-path=SCRIPTDIR source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"

server=$DISPLAY
no_server=$(display_without_server) || fail "no free display number"
log=$(mktemp)
client=
trap 'end_process "$client"; rm -f "$log"' EXIT
unset QT_QPA_PLATFORM

for form in "-display $server" "--display=$server" "-display=$server" "--display $server"; do
  for display in unset "$no_server"; do
    read -ra words <<<"$form"
    if [ "$display" = unset ]; then
      env -u DISPLAY "$program" "${words[@]}" 2>"$log" &
    else
      DISPLAY=$display "$program" "${words[@]}" 2>"$log" &
    fi
    client=$!
    what="$form with DISPLAY $display"
    wait_for_window Form1 >/dev/null || fail "$what: no window Form1: $(cat "$log")"
    end_process "$client"
    client=
    wait_until_gone Form1 || fail "$what: the window stayed"
  done
done

status=0
XAUTHORITY=/nonexistent timeout 20 env -u DISPLAY "$program" -display "$server" 2>"$log" ||
  status=$?
[ "$status" = 1 ] || fail "without the server's authority: status $status, expected 1"
expected="transport2x2: не удаётся открыть окно: X-сервер «$server» не отвечает или не пускает к себе — задайте в DISPLAY или -display работающий X-сервер, а в XAUTHORITY доступ к нему. Без окна задачи решают transport2x2 --solve и --solve-file"
[ "$(cat "$log")" = "$expected" ] ||
  fail "without the server's authority, standard error is not the one line: $(cat "$log")"

echo "display option test: passed"
