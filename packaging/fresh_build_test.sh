#!/usr/bin/env bash
# Builds the Debian package on a fresh machine of the given release, from a
# clean copy of the source: a minimal root built with mmdebstrap from this
# machine's apt sources, where, as root, scripts/setup.sh installs the
# Debian tools and the build dependencies debian/control names, and the
# package test builds the source and binary packages with dpkg-buildpackage
# and checks them (lintian --pedantic on the .changes among them). Then
# autopkgtest runs debian/tests on the built package there. The packages
# are copied to the given folder, for piuparts.
#
# Needs root (mmdebstrap, chroot, mounts): runs itself through sudo
# otherwise. Needs the network to Debian's mirrors.
# Usage: packaging/fresh_build_test.sh <codename> <folder for the packages>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=../scripts/lib/debian_root.sh
. "$source_dir/scripts/lib/debian_root.sh"
say() { echo "fresh build test: $*"; }
die() { echo "fresh build test: $*" >&2; exit 1; }
# Runs a command in the root as root, in the source, with a clean
# environment and no terminal: in_root <root> <command>...
in_root() {
  local root=$1
  shift
  setsid --wait chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 bash -c 'cd /root/transport2x2 && "$@"' in_root "$@" </dev/null
}

if [ "${1:-}" = "--in-namespace" ]; then
  work=$2 packages=$3
  root=$work/root
  trap 'end_root_processes "$root"' EXIT
  mount_root "$root"

  say "scripts/setup.sh package (the Debian tools and the build dependencies)"
  started=$SECONDS
  in_root "$root" scripts/setup.sh package >"$work/setup.log" 2>&1 ||
    { tail -n 40 "$work/setup.log" >&2; die "scripts/setup.sh package failed"; }
  say "installed in $((SECONDS - started)) s"

  say "the package test: dpkg-buildpackage and the checks, lintian --pedantic among them"
  started=$SECONDS
  in_root "$root" packaging/package_test.sh build/package-test >"$work/package.log" 2>&1 ||
    { tail -n 60 "$work/package.log" >&2; die "the package test failed"; }
  cat "$work/package.log"
  say "the package test passed in $((SECONDS - started)) s"
  copy_packages "$root/root/transport2x2/build/package-test" "$packages"

  say "autopkgtest on the built package"
  started=$SECONDS
  root_autopkgtest "$root" /root/transport2x2 build/package-test "$work/autopkgtest.log" || die "autopkgtest failed"
  say "autopkgtest passed in $((SECONDS - started)) s"
  exit 0
fi

[ $# -eq 2 ] || { echo "usage: $0 <codename> <folder for the packages>" >&2; exit 2; }
suite=$1
mkdir -p "$2"
packages=$(cd "$2" && pwd)
"$source_dir/scripts/setup.sh" install-test
rerun_as_root "$0" "$@"

make_work build
start=$SECONDS
say "building a minimal $suite root from this machine's apt sources"
make_root "$suite" "$work/root" || die "mmdebstrap failed"
# A clean copy of the source, without build folders.
mkdir "$work/root/root/transport2x2"
(cd "$source_dir" && . scripts/lib/source_files.sh && source_files '*' | tar -c -T -) |
  tar -x -C "$work/root/root/transport2x2"

unshare --mount --propagation private -- "$0" --in-namespace "$work" "$packages"
say "passed in $((SECONDS - start)) s"
