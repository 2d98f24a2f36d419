# shellcheck shell=bash
# Waits for the tests that drive the real program: each for a condition,
# with a deadline, never for a fixed time; sourced, not run.

# Runs the command until it succeeds, every 0.1 s, for at most the given
# seconds; fails where it never did: wait_until <seconds> <command> [arguments...]
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Ends a child process: asks it first, and kills it where it is still there
# after 5 s: end_process <pid>
end_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  if ! wait_until 5 _ended "$pid"; then
    echo "ending $pid, which outlived its 5 s" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

# Gone, or a zombie that only waits to be reaped.
_ended() {
  local state=Z
  [ -r "/proc/$1/stat" ] && read -r _ _ state _ <"/proc/$1/stat" 2>/dev/null
  [ "$state" = Z ]
}
_visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
_window_shown() { [ -n "$(_visible_window "$1")" ]; }
_window_gone() { [ -z "$(_visible_window "$1")" ]; }

# Prints the id of the visible window with exactly this name, once it exists
# (within 10 s): wait_for_window <name>
wait_for_window() {
  wait_until 10 _window_shown "$1" || return 1
  _visible_window "$1"
}

# Returns once no visible window has this name (within 5 s): wait_until_gone <name>
wait_until_gone() {
  wait_until 5 _window_gone "$1"
}

# Prints a display name with no X server: a number above 99, where xvfb-run
# -a never starts one, with neither a socket, nor an abstract one (as a
# server in another root has), nor a lock; fails where none is free.
display_without_server() {
  local number
  for number in $(seq 600 699); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ] &&
      ! grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null; then
      echo ":$number"
      return 0
    fi
  done
  return 1
}
