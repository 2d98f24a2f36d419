#!/usr/bin/env bash
# Does on a fresh Debian machine of the given release what the README tells
# a new user to do, as a user with sudo (or, with --as-root, as root) and
# without a terminal: gets a copy of the source, runs scripts/run.sh (which
# must open the window), the plain CMake build with its tests after
# scripts/setup.sh program build (the desktop and package tests skipped, as
# their tools are not there yet), then scripts/test.sh, ten seconds of
# scripts/fuzz.sh, and the fresh-machine install test of the package made
# there (by the package test, as scripts/package.sh makes it). With --packages-to, the packages made there are copied to that
# folder, and autopkgtest runs on them there, as root. The machine is a minimal root built with mmdebstrap from this
# machine's apt sources, with the given release in their suites; its mounts
# live in a mount namespace of their own and end with it.
#
# Needs root (mmdebstrap, chroot, mounts): runs itself through sudo
# otherwise. Needs the network to Debian's mirrors.
# Usage: scripts/fresh-machine-test.sh [--as-root] [--packages-to <folder>] <codename>
#        (codename: trixie, bookworm, ...)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=lib/debian_root.sh
. "$here/lib/debian_root.sh"
say() { echo "fresh machine test: $*"; }
die() { echo "fresh machine test: $*" >&2; exit 1; }
# The new user: one with sudo, or root with --as-root.
user=newcomer
case "${1:-}" in
  --as-root) user=root ;;
  --in-namespace) user=$4 packages=$5 ;;
esac
home=/home/$user
[ "$user" != root ] || home=/root
# Runs a command in the root as the user, with a clean environment and no
# terminal: as_user <root> <command>...
as_user() {
  local root=$1 path=/usr/local/bin:/usr/bin:/bin
  shift
  # Debian's PATH for root (login.defs' ENV_SUPATH) and for other users.
  [ "$user" != root ] || path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  setsid --wait chroot --userspec="$user:$user" "$root" /usr/bin/env -i \
    PATH="$path" HOME="$home" USER="$user" LANG=C.UTF-8 "$@" </dev/null
}

if [ "${1:-}" = "--in-namespace" ]; then
  work=$2 display=$3
  root=$work/root
  trap 'end_root_processes "$root"' EXIT
  mount_root "$root"
  cp "$work/Xauthority" "$root/tmp/Xauthority"
  chmod 644 "$root/tmp/Xauthority"

  # scripts/run.sh: installs what the program needs, builds it and opens its
  # window on this machine's X server (which the root reaches through the
  # server's abstract socket); closed once it is there.
  say "scripts/run.sh"
  started=$SECONDS
  as_user "$root" DISPLAY=":$display" XAUTHORITY=/tmp/Xauthority bash -c "cd ~/transport2x2 && exec scripts/run.sh" \
    >"$work/run.log" 2>&1 &
  run=$!
  window=
  # A fresh machine downloads and builds first: minutes, on two cores.
  while [ $((SECONDS - started)) -lt 1800 ] && kill -0 "$run" 2>/dev/null; do
    window=$(DISPLAY=":$display" XAUTHORITY="$work/Xauthority" \
      xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { tail -n 40 "$work/run.log" >&2; die "scripts/run.sh opened no window Form1"; }
  say "scripts/run.sh opened the window Form1 after $((SECONDS - started)) s"
  end_root_processes "$root"
  wait "$run" || true

  say "scripts/setup.sh program build, then cmake -S . -B build/plain, cmake --build and ctest"
  started=$SECONDS
  # The commands as a user types them; the environment lets them use every
  # core, as a user's own settings may (alone they build one file at a time).
  as_user "$root" env CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" CTEST_PARALLEL_LEVEL="$(nproc)" \
    bash -c "cd ~/transport2x2 && scripts/setup.sh program build && cmake -S . -B build/plain &&
    cmake --build build/plain && ctest --test-dir build/plain" >"$work/plain.log" 2>&1 ||
    { tail -n 60 "$work/plain.log" >&2; die "the plain CMake build or its tests failed"; }
  grep -E '^-- Skipping|tests passed' "$work/plain.log" || true
  [ "$(grep -c '^-- Skipping the \(desktop\|package\) test' "$work/plain.log")" = 2 ] ||
    die "the plain CMake build did not say that it skips the desktop and package tests"
  say "the plain CMake build and its tests passed in $((SECONDS - started)) s"

  say "scripts/test.sh"
  started=$SECONDS
  as_user "$root" bash -c "cd ~/transport2x2 && scripts/test.sh" >"$work/test.log" 2>&1 ||
    { tail -n 80 "$work/test.log" >&2; die "scripts/test.sh failed"; }
  grep -E '^(100% tests passed|check-)' "$work/test.log" || true
  say "scripts/test.sh passed in $((SECONDS - started)) s"

  say "scripts/fuzz.sh 10"
  as_user "$root" bash -c "cd ~/transport2x2 && scripts/fuzz.sh 10" >"$work/fuzz.log" 2>&1 ||
    { tail -n 40 "$work/fuzz.log" >&2; die "scripts/fuzz.sh failed"; }
  grep -E '^Done [0-9]+ runs' "$work/fuzz.log" || true

  say "packaging/fresh_install_test.sh"
  started=$SECONDS
  # The package that scripts/test.sh's package test has just made there from
  # nothing, as scripts/package.sh makes it.
  built=build/dev/packaging/package-build
  as_user "$root" bash -c "cd ~/transport2x2 && packaging/fresh_install_test.sh $built/transport2x2_*.deb" \
    >"$work/install.log" 2>&1 ||
    { tail -n 60 "$work/install.log" >&2; die "packaging/fresh_install_test.sh failed"; }
  grep '^fresh install test:' "$work/install.log" || true
  say "the fresh-machine install test passed in $((SECONDS - started)) s"

  if [ -n "$packages" ]; then
    say "the packages made there, to $packages; autopkgtest on them there"
    started=$SECONDS
    copy_packages "$root$home/transport2x2/$built" "$packages"
    root_autopkgtest "$root" "$home/transport2x2" "$built" "$work/autopkgtest.log" || die "autopkgtest failed"
    say "autopkgtest passed in $((SECONDS - started)) s"
  fi
  exit 0
fi

arguments=("$@")
[ "${1:-}" != --as-root ] || shift
packages=
if [ "${1:-}" = --packages-to ] && [ $# -ge 2 ]; then
  mkdir -p "$2"
  packages=$(cd "$2" && pwd)
  shift 2
fi
[ $# -eq 1 ] || { echo "usage: $0 [--as-root] [--packages-to <folder>] <codename>" >&2; exit 2; }
suite=$1
"$here/setup.sh" install-test
rerun_as_root "$0" "${arguments[@]}"

make_work machine
start=$SECONDS

say "building a minimal $suite root from this machine's apt sources"
make_root "$suite" "$work/root" sudo,passwd || die "mmdebstrap failed"
root=$work/root
# As on a machine, its own name resolves (sudo asks).
echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
if [ "$user" != root ]; then
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
  chmod 440 "$root/etc/sudoers.d/$user"
fi
# A copy of the source as the README gets it, without the build folders.
mkdir "$root$home/transport2x2"
(cd "$source_dir" && . scripts/lib/source_files.sh && source_files '*' | tar -c -T -) |
  tar -x -C "$root$home/transport2x2"
chroot "$root" chown -R "$user:$user" "$home/transport2x2"
start_xvfb "$work" || die "no X server"

unshare --mount --propagation private -- "$0" --in-namespace "$work" "$display" "$user" "$packages"
say "passed in $((SECONDS - start)) s"
