#!/usr/bin/env bash
# Builds the program as Debian builds its packages (the release preset with
# the compiler and linker flags that dpkg-buildflags gives, hardening=+all)
# and makes its stripped DEB package in the given build folder.
# Usage: packaging/build_package.sh <build folder>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <build folder>" >&2; exit 2; }
mkdir -p "$1"
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

command -v dpkg-buildflags >/dev/null ||
  { echo "build_package: dpkg-buildflags is missing (package dpkg-dev; scripts/setup.sh package)" >&2; exit 1; }
# PIE, stack protector, fortify, format checks, relro and bindnow. Run here
# in the source folder, so that -ffile-prefix-map keeps this machine's paths
# out of the program.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all ${DEB_BUILD_MAINT_OPTIONS:-}"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# The totals of the plan search must come out bit for bit as the IEEE
# operations written in the code give them.
fp_changing='(^| )(-Ofast|-ffast-math|-funsafe-math-optimizations|-fassociative-math|-freciprocal-math|-ffinite-math-only|-fno-signed-zeros|-ffp-contract=(fast|on))( |$)'
if grep -Eq -- "$fp_changing" <<<"$cxxflags"; then
  echo "build_package: these compiler flags change floating-point results: $cxxflags" >&2
  exit 1
fi

# Debian's package builds run under umask 022: the package's directories are
# rwxr-xr-x whatever the caller's umask.
umask 022
cmake --preset release -B "$build" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --target transport2x2
(cd "$build" && cpack -G DEB -B "$build")
