#!/usr/bin/env bash
# Installs, with apt-get, whatever the named parts of the work need and this
# machine lacks, on Debian 12 or 13. Parts, by what they serve:
#   program        building and running the program: compiler, CMake (with
#                  make, for its default generator, and Ninja), Qt, libxcb (the
#                  check that the X server answers) and what the window needs at
#                  run time (packaging/runtime-depends)
#   build          building and checking the code and its tests: GoogleTest,
#                  clang-format, clang-tidy, shellcheck, and a widget style
#                  that the window tests force on the window (Adwaita)
#   cross          the aarch64 cross compiler and qemu, for the aarch64 preset
#   desktop-tests  the X server, window manager, accessibility bus and Wayland
#                  compositor that the tests of the real program run it on
#   package        the Debian package and its checks: dpkg-dev, debhelper,
#                  lintian, and the build dependencies debian/control names
#   debian-checks  piuparts and reprotest, and mmdebstrap for their roots
#   autopkgtest    autopkgtest, to run the installed package's tests
#   fuzz           clang, compiler-rt and llvm of the release's default clang
#   bench          Google Benchmark
#   install-test   a fresh Debian root to install the package in
#   repository     the project's signed apt repository (scripts/repository.sh):
#                  reprepro, and GnuPG to sign it
#   repository-test  that repository served over HTTP to fresh Debian roots
#                  (busybox's httpd), and the roots themselves
# No part: all of them. Runs apt-get as root, or through sudo otherwise.
# Usage: scripts/setup.sh [part...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

declare -A parts=(
  [program]="g++ cmake make ninja-build qt6-base-dev libxcb1-dev"
  [build]="g++ clang cmake make ninja-build clang-format clang-tidy shellcheck googletest libgtest-dev libgmock-dev adwaita-qt6"
  [cross]="g++-aarch64-linux-gnu qemu-user"
  [desktop-tests]="xvfb xauth xdotool openbox x11-utils x11-apps dbus-daemon at-spi2-core python3-pyatspi weston"
  [package]="dpkg-dev debhelper lintian appstream desktop-file-utils"
  [debian-checks]="piuparts reprotest diffoscope-minimal disorderfs faketime mmdebstrap dpkg-dev apt-utils"
  [autopkgtest]="autopkgtest"
  [fuzz]="cmake ninja-build clang"
  [bench]="g++ cmake ninja-build libbenchmark-dev"
  [install-test]="mmdebstrap xvfb xauth xdotool"
  [repository]="reprepro gpg gpg-agent"
  [repository-test]="reprepro gpg gpg-agent busybox mmdebstrap dpkg-dev xvfb xauth xdotool"
)
all=(program build cross desktop-tests package debian-checks autopkgtest fuzz bench install-test repository repository-test)
asked=("$@")
[ ${#asked[@]} -gt 0 ] || asked=("${all[@]}")

say() { echo "setup: $*"; }
die() { echo "setup: $*" >&2; exit 1; }

# The wanted dependencies, one per element; "a | b (<< 6.6)" is satisfied by
# either alternative, as in a Debian package's Depends.
wanted=()
fuzz=false package=false
for part in "${asked[@]}"; do
  [ -n "${parts[$part]+x}" ] || { echo "setup: unknown part '$part'" >&2; exit 2; }
  # shellcheck disable=SC2206
  wanted+=(${parts[$part]})
  if [ "$part" = program ]; then
    # Its Recommends too: the tests need them.
    mapfile -t -O ${#wanted[@]} wanted < <(grep -Ev '^[[:space:]]*(#|$)' "$here/../packaging/runtime-depends" |
      sed 's/^Recommends: *//')
  fi
  [ "$part" != fuzz ] || fuzz=true
  [ "$part" != package ] || package=true
done

# installed_version <package>: its version where it is installed, else nothing.
installed_version() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}|${Version}' "$1" 2>/dev/null || true)
  [ "${status%%|*}" = "ii " ] && echo "${status#*|}"
  return 0
}
# version_fits <version> [<relation> <version>]: true where there is no
# relation, or where the version meets it.
version_fits() {
  [ $# -eq 1 ] || dpkg --compare-versions "$1" "$2" "$3"
}
# satisfied <dependency>: true where one of its alternatives is installed.
satisfied() {
  local alternative name relation version installed
  while read -r alternative; do
    read -r name relation version <<<"$(tr -d '()' <<<"$alternative")"
    installed=$(installed_version "$name")
    [ -n "$installed" ] && version_fits "$installed" ${relation:+"$relation" "$version"} && return 0
  done < <(tr '|' '\n' <<<"$1")
  return 1
}
# installable <dependency>: the first alternative that apt can install.
installable() {
  local alternative name relation version candidate
  while read -r alternative; do
    read -r name relation version <<<"$(tr -d '()' <<<"$alternative")"
    candidate=$(apt-cache policy "$name" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
    if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
       version_fits "$candidate" ${relation:+"$relation" "$version"}; then
      echo "$name"
      return 0
    fi
  done < <(tr '|' '\n' <<<"$1")
  return 1
}

# The fuzzer is built with the release's default clang, and the sanitizers
# name lines through the llvm-symbolizer and runtime of the same version.
# Which version that is, the package lists say.
fuzz_tools() {
  local version
  version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  [ -n "$version" ] || return 1
  wanted+=("clang-$version" "libclang-rt-$version-dev" "llvm-$version")
}
missing() {
  local dependency
  for dependency in "${wanted[@]}"; do
    satisfied "$dependency" || echo "$dependency"
  done
}

# Where the lists name no clang yet (a fresh machine), they are refreshed first.
lists_needed=false
if $fuzz && ! fuzz_tools; then lists_needed=true; fi
mapfile -t absent < <(missing)
# The package's build dependencies, once dpkg-checkbuilddeps is there to
# read them from debian/control.
build_dependencies_met() {
  dpkg-checkbuilddeps "$here/../debian/control" 2>/dev/null
}
build_dependencies=false
if $package && { ! command -v dpkg-checkbuilddeps >/dev/null || ! build_dependencies_met; }; then
  build_dependencies=true
fi
[ ${#absent[@]} -gt 0 ] || $lists_needed || $build_dependencies || exit 0
absent_list=("${absent[@]}")
! $build_dependencies || absent_list+=("the build dependencies in debian/control")
list=$(printf '%s, ' "${absent_list[@]}")
list=${list%, }
command -v apt-get >/dev/null || die "there is no apt-get to install what is missing: $list"

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || die "run as root, or install sudo; missing: $list"
  sudo=(sudo)
  # Without a terminal sudo cannot ask for a password, and apt-get would
  # seem to fail for another reason.
  if ! [ -t 0 ] && ! sudo -n true 2>/dev/null; then
    die "sudo needs a password and cannot ask for it without a terminal; run scripts/setup.sh from a terminal or as root, or allow sudo without a password. Missing: $list"
  fi
fi
# sudo resets the environment, so the variable goes through env after sudo.
# apt waits for the dpkg lock while another apt or dpkg runs; the package
# lists' lock cannot be waited for, so a failed update is tried again.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
say "refreshing the package lists"
for attempt in 1 2 3; do
  "${apt[@]}" update && break
  [ "$attempt" -lt 3 ] || die "apt-get update failed"
  echo "setup: apt-get update failed (above); trying again in 15 s" >&2
  sleep 15
done
if $lists_needed; then
  fuzz_tools || die "the package lists name no default clang (package clang)"
  mapfile -t absent < <(missing)
  [ ${#absent[@]} -gt 0 ] || $build_dependencies || exit 0
fi

install=()
for dependency in "${absent[@]}"; do
  name=$(installable "$dependency") || die "apt can install none of: $dependency"
  install+=("$name")
done
if [ ${#install[@]} -gt 0 ]; then
  say "installing ${install[*]}"
  "${apt[@]}" install -y --no-install-recommends "${install[@]}"
fi
# apt-get build-dep reads debian/control itself, alternatives and build
# profiles too.
if $build_dependencies && ! build_dependencies_met; then
  say "installing the build dependencies that debian/control names"
  "${apt[@]}" build-dep -y --no-install-recommends "$(cd "$here/.." && pwd)/"
  build_dependencies_met || die "the build dependencies in debian/control are still not met: $(dpkg-checkbuilddeps "$here/../debian/control" 2>&1)"
fi
