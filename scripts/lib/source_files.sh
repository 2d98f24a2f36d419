# shellcheck shell=bash
# The project's files that match the given patterns (* matches across
# folders), for the checks: from git in a clone, from the source folders
# otherwise (a copy or an unpacked source tree), build folders left out.
# Usage: . scripts/lib/source_files.sh; source_files '*.cpp' '*.h'
source_files() {
  local cwd top pattern
  cwd=$(pwd -P)
  if top=$(git rev-parse --show-toplevel 2>/dev/null) && [ "$(cd "$top" && pwd -P)" = "$cwd" ]; then
    git ls-files -- "$@"
  else
    for pattern in "$@"; do
      find . -path ./build -prune -o -type f -path "./$pattern" -printf '%P\n'
    done | LC_ALL=C sort -u
  fi
}
