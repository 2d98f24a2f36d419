#!/usr/bin/env bash
# Runs the built program with the options of its command line, in an
# environment with no display: --help and --version answer on standard
# output, a mistake with one line on standard error and status 2, none of
# them opening a window (on Qt's offscreen platform, where the program would
# open one); and -platform offscreen opens the window on that platform.
# Usage: command_line_test.sh <program> <version it reports>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <program> <version>" >&2; exit 2; }
program=$1 version=$2
# shellcheck source-path=SCRIPTDIR source=testing/x_windows.sh
. "$(dirname "$0")/testing/x_windows.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "command line test: $*" >&2; failures=$((failures + 1)); }
# No display of any kind; XDG_RUNTIME_DIR as a session has it.
mkdir -m 700 "$out/runtime"
clean=(env -i PATH=/usr/bin:/bin HOME="$out" LANG=C.UTF-8 XDG_RUNTIME_DIR="$out/runtime")

# Each case: the extra environment (or -), the arguments, the status, and
# what standard output and standard error must be (an extended pattern for grep -x
# over the whole text, or "empty").
usage='Использование: transport2x2 \[параметр\.\.\.\]'
mistake='transport2x2: %s \(параметры: transport2x2 --help\)'
# shellcheck disable=SC2059
cases=(
  "-|--help|0|$usage|empty"
  "-|-h|0|$usage|empty"
  "QT_QPA_PLATFORM=offscreen|--help|0|$usage|empty"
  "-|--version|0|transport2x2 $version|empty"
  "QT_QPA_PLATFORM=offscreen|-v|0|transport2x2 $version|empty"
  "QT_QPA_PLATFORM=offscreen|--frobnicate|2|empty|$(printf "$mistake" 'неизвестный параметр «--frobnicate»')"
  "-|-platform offscreen -x=1|2|empty|$(printf "$mistake" 'неизвестный параметр «-x»')"
  "QT_QPA_PLATFORM=offscreen|-platform|2|empty|$(printf "$mistake" 'у параметра «-platform» нет значения')"
  "QT_QPA_PLATFORM=offscreen|task.txt|2|empty|$(printf "$mistake" 'лишний аргумент «task\.txt»: программа не принимает аргументов')"
  "-|-reverse|1|empty|transport2x2: there is no display .*"
)
matches() {  # <file> <pattern or "empty">
  if [ "$2" = empty ]; then [ ! -s "$1" ]; else grep -Eqx -- "$2" <(head -n 1 "$1"); fi
}
for case in "${cases[@]}"; do
  IFS='|' read -r environment arguments status stdout stderr <<<"$case"
  extra=()
  [ "$environment" = - ] || extra=("$environment")
  read -ra words <<<"$arguments"
  actual=0
  # A run that opened a window would not end: 20 s is its deadline.
  timeout 20 "${clean[@]}" "${extra[@]}" "$program" "${words[@]}" >"$out/stdout" 2>"$out/stderr" ||
    actual=$?
  what="$program $arguments${extra[*]:+ with ${extra[*]}}"
  [ "$actual" = "$status" ] || fail "$what: status $actual, expected $status"
  matches "$out/stdout" "$stdout" || fail "$what: standard output is not $stdout: $(head -c 300 "$out/stdout")"
  matches "$out/stderr" "$stderr" || fail "$what: standard error is not $stderr: $(head -c 300 "$out/stderr")"
  if [ "$status" != 0 ] && [ "$(wc -l <"$out/stderr")" != 1 ]; then
    fail "$what: standard error has $(wc -l <"$out/stderr") lines, not one"
  fi
done

# -platform offscreen, with no display: the window opens there, and the
# program runs until it is ended.
"${clean[@]}" "$program" -platform offscreen >"$out/stdout" 2>"$out/stderr" &
pid=$!
offscreen_loaded() { grep -q 'libqoffscreen' "/proc/$pid/maps" 2>/dev/null; }
if wait_until 20 offscreen_loaded; then
  kill -0 "$pid" 2>/dev/null || fail "-platform offscreen: the program ended"
  kill "$pid" 2>/dev/null || true
  actual=0
  wait "$pid" || actual=$?
  # Ended by its TERM signal, not on its own before it.
  [ "$actual" = 143 ] || fail "-platform offscreen: the program ended with status $actual: $(cat "$out/stderr")"
else
  end_process "$pid"
  fail "-platform offscreen: Qt's offscreen platform was not loaded: $(cat "$out/stderr")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "command line test: ${#cases[@]} cases and -platform offscreen passed"
