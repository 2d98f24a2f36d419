#!/usr/bin/env bash
# Installs the DEB package on a fresh machine and removes it again: builds a
# minimal Debian root with mmdebstrap from this machine's apt sources, and
# there, as the README says, refreshes the package lists and installs the
# package with apt-get, which pulls in all it needs. The installed
# /usr/bin/transport2x2 must open its window "Form1" on an Xvfb server of
# this machine, and purging the package must leave no file behind: the root
# then holds exactly the files of a reference root that got the same
# packages but never this one.
#
# Needs root (mmdebstrap, chroot, mounts): runs itself through sudo
# otherwise. Needs the network to Debian's mirrors. Takes two to three
# minutes.
# Usage: packaging/fresh_install_test.sh [package.deb]
#        (without one, it makes build/package's package with scripts/package.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=../scripts/lib/debian_root.sh
. "$source_dir/scripts/lib/debian_root.sh"
say() { echo "fresh install test: $*"; }
die() { echo "fresh install test: $*" >&2; exit 1; }

# Runs a command in a root, with a clean environment: in_root <root> <command>...
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# Every path in a root, apart from the mounted /proc, /dev and /tmp, and
# from the files apt and dpkg keep for themselves (package lists and
# archives, which packages were installed automatically, logs, backups of
# their databases): root_files <root>
root_files() {
  (cd "$1" && find . -xdev -mindepth 1 -printf '/%P\n') |
    grep -Ev '^/(var/lib/apt/lists|var/cache/apt|var/log)/|^/var/lib/apt/extended_states$|^/var/(lib/dpkg|cache/debconf)/[^/]*-old$' |
    LC_ALL=C sort
}

# Inside a mount namespace of its own, so that every mount ends with it.
if [ "${1:-}" = "--in-namespace" ]; then
  work=$2 deb=$3 display=$4
  root=$work/root reference=$work/reference
  mount_root "$root"
  root_x "$root" "$work"
  cp "$deb" "$root/tmp/"
  package=/tmp/$(basename "$deb")

  say "apt-get update and apt-get install $package in the root"
  in_root "$root" apt-get -q update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; die "apt-get update failed"; }
  # The reference root: the same fresh machine, which gets the same
  # packages apart from ours.
  cp -a --one-file-system "$root/." "$reference"
  mount_root "$reference"
  root_files "$root" >"$work/fresh"
  in_root "$root" apt-get -q install -y "$package" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; die "apt-get install failed"; }
  grep -E '^Need to get|newly installed' "$work/apt.log" || true
  in_root "$root" dpkg-query -L transport2x2 | LC_ALL=C sort >"$work/ours"
  [ -x "$root/usr/bin/transport2x2" ] || die "the package did not install /usr/bin/transport2x2"

  say "starting /usr/bin/transport2x2 in the root on display :$display"
  root_window "$root" "$display" "$work" "$work/program.log" || die "no window"
  say "the window Form1 appeared (X window $window)"

  say "apt-get purge transport2x2"
  in_root "$root" apt-get -q purge -y transport2x2 >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; die "apt-get purge failed"; }
  root_files "$root" >"$work/purged"

  # The reference root gets every package the root has now, from the
  # archives apt fetched for the root.
  # shellcheck disable=SC2016
  in_root "$root" dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' >"$work/installed"
  cp "$root"/var/cache/apt/archives/*.deb "$reference/var/cache/apt/archives/"
  mapfile -t installed <"$work/installed"
  in_root "$reference" apt-get -q install -y --no-install-recommends --no-download "${installed[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; die "apt-get install in the reference root failed"; }
  root_files "$reference" >"$work/reference-files"
  if ! diff -u "$work/reference-files" "$work/purged" >"$work/diff"; then
    cat "$work/diff" >&2
    die "after the purge, the root differs from a root that never had the package (above, + is the root's)"
  fi
  say "after the purge, the root holds the same files as a root that never had the package"

  # What autoremove takes away may leave files of its own, but none named
  # after our package.
  in_root "$root" apt-get -q autoremove --purge -y >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; die "apt-get autoremove failed"; }
  named=$(cd "$root" && find . -xdev -iname '*transport2x2*' -printf '/%P\n')
  [ -z "$named" ] || die "files named after the package are left: $named"
  say "apt-get autoremove --purge took away $(grep -c '^Removing' "$work/apt.log" || true) packages"
  exit 0
fi

# Build the package as the calling user, before anything runs as root.
if [ $# -ge 1 ]; then
  deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  [ -f "$deb" ] || die "no package at $1"
else
  "$source_dir/scripts/package.sh"
  # The newest, which scripts/package.sh has just made.
  deb=$(find "$source_dir/build/package" -maxdepth 1 -name 'transport2x2_*.deb' -printf '%T@ %p\n' |
    sort -rn | head -n 1 | cut -d' ' -f2-)
  [ -n "$deb" ] || die "scripts/package.sh made no package in build/package"
fi
"$source_dir/scripts/setup.sh" install-test

rerun_as_root "$0" "$deb"

# shellcheck source=/dev/null
. /etc/os-release
[ "${ID:-}" = debian ] || die "needs a Debian machine, whose apt sources the root is built from (this is ${ID:-unknown})"
suite=${VERSION_CODENAME:?/etc/os-release names no release}

make_work fresh
start=$SECONDS

say "building a minimal $suite root from this machine's apt sources"
make_root "$suite" "$work/root" || die "mmdebstrap failed"
start_xvfb "$work" || die "no X server"

unshare --mount --propagation private -- "$0" --in-namespace "$work" "$deb" "$display"
say "passed in $((SECONDS - start)) s"
