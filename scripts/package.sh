#!/usr/bin/env bash
# Installs what is missing (the Debian tools, and the build dependencies
# that debian/control names) and makes the Debian source and binary packages
# with dpkg-buildpackage in build/package, or in the given folder:
# transport2x2_<version>_<arch>.deb, its -dbgsym package, the .dsc with its
# tarballs, the .buildinfo and the .changes. dh_auto_test runs the core's
# tests and the window's offscreen ones on the way.
# Usage: scripts/package.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh package
packaging/build_package.sh "${1:-build/package}"
