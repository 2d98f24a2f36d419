# shellcheck shell=bash
# The project's files that match the given patterns (* matches across
# folders), for the checks and the source package: from git in a clone; in a
# copy without git (or without the git program), the files in the folders
# but .git and what the top .gitignore names, as git would list them.
# Usage: . scripts/lib/source_files.sh; source_files '*.cpp' '*.h'
source_files() {
  local cwd top pattern left_out
  cwd=$(pwd -P)
  if command -v git >/dev/null && top=$(git rev-parse --show-toplevel 2>/dev/null) &&
     [ "$(cd "$top" && pwd -P)" = "$cwd" ]; then
    git ls-files -- "$@"
  else
    left_out=$(ignored_by_git .gitignore) || return 1
    local -a prune
    eval "prune=($left_out)"
    for pattern in "$@"; do
      find . \( "${prune[@]}" \) -prune -o \( -type f -o -type l \) -path "./$pattern" -printf '%P\n'
    done | LC_ALL=C sort -u
  fi
}

# find's tests, quoted for eval, for what git leaves out of a folder with
# the given .gitignore: .git (a folder in a clone, a file in a worktree) and
# each line's pattern. Lines are read as git reads them: # starts a
# comment, a trailing / names folders only, a / before the end anchors the
# pattern at the top, else it matches a name at any depth. A negation (!)
# cannot be followed here, and stops it: ignored_by_git <.gitignore>
ignored_by_git() {
  local line pattern tests="-name .git" test folders_only
  [ -f "$1" ] || { echo "$tests"; return 0; }
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    # Trailing blanks do not count (unless escaped, which no line here is).
    line=${line%"${line##*[![:space:]]}"}
    case $line in
      '' | '#'*) continue ;;
      '!'*)
        echo "source_files: $1 has a negation ($line), which the copy without git cannot follow; use git" >&2
        return 1
        ;;
    esac
    pattern=$line folders_only=false
    case $pattern in */) folders_only=true pattern=${pattern%/} ;; esac
    case $pattern in
      /*) test="-path $(printf '%q' ".$pattern")" ;;
      */*) test="-path $(printf '%q' "./$pattern")" ;;
      *) test="-name $(printf '%q' "$pattern")" ;;
    esac
    ! $folders_only || test="-type d $test"
    tests="$tests -o \\( $test \\)"
  done <"$1"
  echo "$tests"
}
