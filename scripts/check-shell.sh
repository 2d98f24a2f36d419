#!/usr/bin/env bash
# Runs shellcheck on the project's shell scripts; fails on any finding.
# Usage: scripts/check-shell.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v shellcheck >/dev/null ||
  { echo "check-shell: shellcheck is missing (scripts/setup.sh build installs it)" >&2; exit 1; }
# shellcheck source=lib/source_files.sh
. scripts/lib/source_files.sh

mapfile -t files < <(source_files '*.sh' '.ci/run')
[ ${#files[@]} -gt 0 ] || { echo "check-shell: found no shell scripts under $(pwd)" >&2; exit 1; }
shellcheck --external-sources --source-path=SCRIPTDIR "${files[@]}"
echo "check-shell: ${#files[@]} shell scripts pass shellcheck $(shellcheck --version | sed -n 's/^version: //p')"
