#!/usr/bin/env bash
# Installs what is missing, builds the optimised, hardened program and makes
# its DEB package: build/release/transport2x2_<version>_<arch>.deb.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh program package
packaging/build_package.sh build/release
