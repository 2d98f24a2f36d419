#!/usr/bin/env bash
# Runs the built program with the options of its command line, in an
# environment with no display: --help and --version answer on standard
# output, a mistake with one line on standard error and status 2, none of
# them opening a window (on Qt's offscreen platform, where the program would
# open one); a platform that cannot start (no X server, no compositor, no
# such plugin) gives one line in Russian and status 1, never an abort; the
# answers of --solve-file end the program at once where nothing reads them;
# and -platform offscreen opens the window on that platform.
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

no_server=$(display_without_server) ||
  { echo "command line test: no free display number" >&2; exit 1; }

# Each case: the extra environment (or -), the arguments, the status, and
# what standard output and standard error must be (an extended pattern for grep -x
# over the whole text, or "empty").
usage='Использование: transport2x2 \[параметр\.\.\.\]'
mistake='transport2x2: %s \(параметры: transport2x2 --help\)'
# The line of a window that cannot open, for what failed.
no_window() {
  printf '%s%s%s' 'transport2x2: не удаётся открыть окно: ' "$1" \
    '\. Без окна задачи решают transport2x2 --solve и --solve-file'
}
no_x_server="X-сервер «$no_server» не отвечает или не пускает к себе — задайте в DISPLAY или -display работающий X-сервер, а в XAUTHORITY доступ к нему"
no_plugin='модуля платформы Qt «nosuchplatform» нет \(есть: [a-z, -]*xcb[a-z, -]*\) — задайте в -platform или QT_QPA_PLATFORM один из них'
no_compositor='композитор Wayland «transport2x2-none» не отвечает — задайте в WAYLAND_DISPLAY работающий композитор'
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
  "-|--solve 5 5 4 6 4 6 5 3|0|4"$'\t'"1"$'\t'"0"$'\t'"5"$'\t'"37|empty"
  "-|-reverse|1|empty|$(no_window 'не заданы ни DISPLAY, ни WAYLAND_DISPLAY — задайте DISPLAY или -display')"
  "DISPLAY=$no_server|-reverse|1|empty|$(no_window "$no_x_server")"
  "-|-display $no_server|1|empty|$(no_window "$no_x_server")"
  "-|--display=$no_server|1|empty|$(no_window "$no_x_server")"
  "DISPLAY=:0|-platform xcb -display $no_server|1|empty|$(no_window "$no_x_server")"
  "-|-platform nosuchplatform|1|empty|$(no_window "$no_plugin")"
  "DISPLAY=$no_server QT_QPA_PLATFORM=nosuchplatform|-reverse|1|empty|$(no_window "$no_plugin")"
  "WAYLAND_DISPLAY=transport2x2-none|-reverse|1|empty|$(no_window "$no_compositor")"
  "DISPLAY=$no_server WAYLAND_DISPLAY=transport2x2-none|-reverse|1|empty|$(no_window "$no_x_server; $no_compositor")"
)
matches() {  # <file> <pattern or "empty">
  if [ "$2" = empty ]; then [ ! -s "$1" ]; else grep -Eqx -- "$2" <(head -n 1 "$1"); fi
}
for case in "${cases[@]}"; do
  IFS='|' read -r environment arguments status stdout stderr <<<"$case"
  extra=()
  [ "$environment" = - ] || read -ra extra <<<"$environment"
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

# A platform whose plugin is there but fails once Qt starts it (a frame
# buffer that does not exist): Qt's own warnings, then the program's line in
# Russian, status 1 and no abort.
actual=0
timeout 20 "${clean[@]}" "$program" -platform linuxfb:fb=/nonexistent >"$out/stdout" \
  2>"$out/stderr" || actual=$?
[ "$actual" = 1 ] || fail "linuxfb without its frame buffer: status $actual, expected 1"
grep -Eqx "$(no_window 'платформа Qt «linuxfb» не запустилась \(Qt: .*\) — задайте в -platform или QT_QPA_PLATFORM другую')" \
  <(tail -n 1 "$out/stderr") ||
  fail "linuxfb without its frame buffer: the last line is not the program's: $(tail -n 1 "$out/stderr")"

# Answers that nobody reads end the program at once, the input endless: by
# SIGPIPE where it kills, else on the write's error, with status 2.
tasks() { yes '5;5;4;6;4;6;5;3'; }
for pipe in default ignored; do
  trap_pipe=
  [ "$pipe" = default ] || trap_pipe="trap '' PIPE"
  actual=0
  # shellcheck disable=SC2016  # expanded by the inner shell
  timeout 20 "${clean[@]}" bash -c "$trap_pipe"'
    "$0" --solve-file - <"$1" 2>"$2" | head -n 1 >"$3"
    exit "${PIPESTATUS[0]}"' "$program" <(tasks) "$out/stderr" "$out/stdout" || actual=$?
  expected=141 error=
  if [ "$pipe" = ignored ]; then
    expected=2
    error='transport2x2: не удаётся записать ответы в стандартный вывод: читающая сторона канала закрыта'
  fi
  [ "$actual" = "$expected" ] || fail "answers unread, SIGPIPE $pipe: status $actual, expected $expected"
  [ "$(cat "$out/stdout")" = "4"$'\t'"1"$'\t'"0"$'\t'"5"$'\t'"37" ] ||
    fail "answers unread, SIGPIPE $pipe: the first answer is $(cat "$out/stdout")"
  [ "$(cat "$out/stderr")" = "$error" ] ||
    fail "answers unread, SIGPIPE $pipe: standard error is $(cat "$out/stderr")"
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
echo "command line test: ${#cases[@]} cases, a failing platform, unread answers and -platform offscreen passed"
