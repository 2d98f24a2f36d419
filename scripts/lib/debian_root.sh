# shellcheck shell=bash
# Fresh Debian roots, for the tests that stand in for a new machine: built by
# mmdebstrap from this machine's apt sources, for this machine's release or
# another one, and an X server of this machine that programs in a root can
# show their windows on. Sourced, not run; the functions need root.

# Root's tools (chroot, useradd) live in the sbin folders, which a root
# shell from plain `su` leaves out of PATH.
case ":$PATH:" in
  *:/usr/sbin:*) ;;
  *) PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin ;;
esac

# The Debian archive entries of this machine's apt sources, one
# "deb URI SUITE COMPONENTS..." line each, with this machine's release
# replaced by the given one in every suite (bookworm-security becomes
# trixie-security); entries of other suites (other vendors' archives) are
# left out: debian_sources <codename>
debian_sources() {
  local target=$1 release file files=()
  # shellcheck source=/dev/null
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$release" ] || { echo "debian_sources: /etc/os-release names no release" >&2; return 1; }
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && files+=("$file")
  done
  [ ${#files[@]} -gt 0 ] || { echo "debian_sources: this machine has no apt sources" >&2; return 1; }
  for file in "${files[@]}"; do
    case $file in
      *.sources) awk -v release="$release" -v target="$target" "$deb822_entries" "$file" ;;
      *) awk -v release="$release" -v target="$target" "$one_line_entries" "$file" ;;
    esac
  done
}
# Both print "deb URI SUITE COMPONENTS" for each suite that is release or
# release-something, with release replaced by target.
# shellcheck disable=SC2016
common_awk='
  function ours(suite) {
    return suite == release || index(suite, release "-") == 1
  }
  function renamed(suite) {
    return target substr(suite, length(release) + 1)
  }'
# One-line entries: deb [options] URI SUITE COMPONENTS...
# shellcheck disable=SC2016
one_line_entries=$common_awk'
  $1 == "deb" {
    i = 2
    if ($i ~ /^\[/) { while ($i !~ /\]$/ && i < NF) i++; i++ }
    if (!ours($(i + 1))) next
    line = "deb " $i " " renamed($(i + 1))
    for (j = i + 2; j <= NF; j++) line = line " " $j
    print line
  }'
# deb822 stanzas: "Field: value" lines, continued on lines that start with a
# blank, stanzas apart by empty lines.
# shellcheck disable=SC2016
deb822_entries=$common_awk'
  function stanza(   types, uris, suites, t, u, v, i, j, k) {
    if (tolower(value["enabled"]) == "no") return
    t = split(value["types"], types, " ")
    u = split(value["uris"], uris, " ")
    v = split(value["suites"], suites, " ")
    sub(/^[ \t]+/, "", value["components"])
    for (i = 1; i <= t; i++) if (types[i] == "deb")
      for (j = 1; j <= u; j++) for (k = 1; k <= v; k++) if (ours(suites[k]))
        print "deb " uris[j] " " renamed(suites[k]) " " value["components"]
    split("", value)
  }
  /^#/ { next }
  /^[ \t]*$/ { stanza(); next }
  /^[ \t]/ { value[name] = value[name] " " $0; next }
  {
    name = tolower(substr($0, 1, index($0, ":") - 1))
    value[name] = substr($0, index($0, ":") + 1)
  }
  END { stanza() }'

# Builds a minimal root of the given release, with the given packages on top
# of apt: make_root <codename> <directory> [package,...]
make_root() {
  local lines
  mapfile -t lines < <(debian_sources "$1")
  [ ${#lines[@]} -gt 0 ] || { echo "make_root: this machine's apt sources have no Debian archive" >&2; return 1; }
  mmdebstrap --quiet --variant=apt --mode=root --format=directory ${3:+--include="$3"} "$1" "$2" "${lines[@]}"
}

# Mounts what maintainer scripts and programs need in a root, the root
# itself first, so that its / is a mount point, as a machine's is (unshare
# --mount inside it needs one). Call it in a mount namespace of its own
# (unshare --mount), so that the mounts end with it: mount_root <directory>
mount_root() {
  mount --bind "$1" "$1"
  mount -t proc proc "$1/proc"
  mount --rbind /dev "$1/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$1/tmp"
}

# Starts an Xvfb server of this machine, which programs in a root reach
# through its socket, and sets xvfb (its process) and display (its number).
# The cookie for clients is written to <work>/Xauthority: start_xvfb <work>
start_xvfb() {
  local work=$1 cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  touch "$work/server-auth" "$work/Xauthority"
  xauth -q -f "$work/server-auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
  # -noreset: a client that comes while the server resets (after the last
  # one left) would find no display.
  Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$work/server-auth" -screen 0 1920x1080x24 \
    3>"$work/display" 2>"$work/xvfb.log" &
  # shellcheck disable=SC2034  # for the caller
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=$(cat "$work/display")
  [ -n "$display" ] || { cat "$work/xvfb.log" >&2; echo "start_xvfb: Xvfb did not start" >&2; return 1; }
  xauth -q -f "$work/Xauthority" add ":$display" MIT-MAGIC-COOKIE-1 "$cookie"
}

# Lets programs in a mounted root reach this machine's X server: its
# socket folder bound into the root's /tmp, the client cookie of start_xvfb
# at /tmp/Xauthority and a runtime folder /tmp/runtime: root_x <root> <work>
root_x() {
  mkdir "$1/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
  cp "$2/Xauthority" "$1/tmp/Xauthority"
  mkdir -m 700 "$1/tmp/runtime"
}

# Starts the root's /usr/bin/transport2x2 on the X server :display (after
# root_x) and waits up to 30 s for its window Form1, then closes it; sets
# window (its X window) or says why it did not come, with what the program
# printed (<log>): root_window <root> <display> <work> <log>
root_window() {
  local root=$1 display=$2 work=$3 log=$4 program status
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY=":$display" \
    XAUTHORITY=/tmp/Xauthority XDG_RUNTIME_DIR=/tmp/runtime /usr/bin/transport2x2 >"$log" 2>&1 &
  program=$!
  window=
  for _ in $(seq 300); do
    window=$(DISPLAY=":$display" XAUTHORITY="$work/Xauthority" \
      xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    cat "$log" >&2
    if kill "$program" 2>/dev/null; then
      echo "root_window: the window Form1 did not appear within 30 s" >&2
      wait "$program" || true
      return 1
    fi
    status=0
    wait "$program" || status=$?
    echo "root_window: the program ended with status $status before its window Form1 appeared" >&2
    return 1
  fi
  kill "$program"
  wait "$program" || true
}

# Runs the calling script again through sudo unless it is root already:
# rerun_as_root "$0" <its arguments>...
rerun_as_root() {
  [ "$(id -u)" -ne 0 ] || return 0
  command -v sudo >/dev/null || {
    echo "$(basename "$1"): needs root to build a Debian root and chroot into it (mmdebstrap, mounts), and there is no sudo" >&2
    exit 1
  }
  exec sudo -- "$@"
}

# Makes the work folder for a root and its X server, and sets work: both go
# when the calling script exits: make_work <name>
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/transport2x2-$1.XXXXXX")
  xvfb=
  trap 'end_work' EXIT
}
end_work() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  remove_work "$work" || true
}

# Removes a work folder once no mount is left under it; refuses to delete
# through a mount: remove_work <work>
remove_work() {
  if findmnt -rno TARGET | grep -qF "$1/"; then
    echo "mounts are left under $1; not deleting it" >&2
    return 1
  fi
  rm -rf --one-file-system "$1"
}

# Ends every process whose root is the given one (TERM, and KILL after
# 10 s), so that nothing started in it outlives its test and its mounts:
# end_root_processes <directory>
end_root_processes() {
  local root signal proc
  root=$(readlink -f "$1")
  for signal in TERM KILL; do
    for _ in $(seq 100); do
      local pids=()
      for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && pids+=("${proc#/proc/}")
      done
      [ ${#pids[@]} -gt 0 ] || return 0
      kill "-$signal" "${pids[@]}" 2>/dev/null || true
      sleep 0.1
    done
  done
  echo "end_root_processes: processes are left in $root" >&2
  return 1
}

# Builds a minimal base tarball of the given release for piuparts, from
# this machine's apt sources; prints piuparts' mirror options for them (the
# first archive entry as --mirror, the others as --extra-repo), one a line:
# make_base_tarball <codename> <file.tar.gz>
make_base_tarball() {
  local lines
  mapfile -t lines < <(debian_sources "$1")
  [ ${#lines[@]} -gt 0 ] || { echo "make_base_tarball: this machine's apt sources have no Debian archive" >&2; return 1; }
  mmdebstrap --quiet --variant=minbase --mode=root --format=tar "$1" "$2" "${lines[@]}" >&2 || return 1
  # "deb URI SUITE COMPONENTS...": piuparts' mirror is "URI COMPONENTS".
  awk 'NR == 1 { printf "--mirror=%s", $2; for (i = 4; i <= NF; i++) printf " %s", $i; print "" }
       NR > 1 { print "--extra-repo=" $0 }' < <(printf '%s\n' "${lines[@]}")
}

# The Debian packages that a build left in a folder (the binary packages,
# the .changes, .buildinfo, .dsc and tarballs), copied to another:
# copy_packages <from> <to>
copy_packages() {
  mkdir -p "$2"
  cp "$1"/*.deb "$1"/*.changes "$1"/*.buildinfo "$1"/*.dsc "$1"/*.tar.* "$2/"
}

# Runs autopkgtest (debian/tests) on the package of the .changes in the
# given folder, in the root, as root, with the null runner: the root is the
# test bed, and gets what the tests depend on. The source is the folder in
# the root that holds the project: root_autopkgtest <root> <source> <folder> <log>
root_autopkgtest() {
  local root=$1 source=$2 folder=$3 log=$4
  # shellcheck disable=SC2016  # expanded by the shell in the root
  setsid --wait chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 bash -c 'cd "$1" && scripts/setup.sh autopkgtest &&
      autopkgtest --output-dir /tmp/autopkgtest "$2"/transport2x2_*.changes -- null' \
    root_autopkgtest "$source" "$folder" </dev/null >"$log" 2>&1 || { tail -n 60 "$log" >&2; return 1; }
  # Each test's line, once (autopkgtest repeats them in its summary).
  grep -E '^[A-Za-z0-9_.-]+ +(PASS|FAIL|SKIP|FLAKY|NEUTRAL)( |$)' "$log" | awk '!seen[$0]++' || true
}
