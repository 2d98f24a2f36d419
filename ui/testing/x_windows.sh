# Waits on X windows by their exact name, for the tests that drive the real
# program; sourced, not run.

# Prints the id of the visible window with exactly this name, once it exists
# (within 10 s): wait_for_window <name>
wait_for_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Returns once no visible window has this name (within 5 s): wait_until_gone <name>
wait_until_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
