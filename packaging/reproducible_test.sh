#!/usr/bin/env bash
# Checks that the package is reproducible: reprotest builds it twice from
# the same source package, the second time with another build folder, time,
# time zone, umask, locale, file order (disorderfs), host and domain name,
# kernel name, CPU count, home, PATH and environment, and the binary
# packages must be the same byte for byte. Everything but user_group
# varies, which needs users set up for it. The builds skip the tests
# (DEB_BUILD_OPTIONS=nocheck), which do not change what is built.
#
# Needs root (disorderfs, namespaces): runs itself through sudo otherwise.
# Usage: packaging/reproducible_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=../scripts/lib/debian_root.sh
. "$source_dir/scripts/lib/debian_root.sh"
say() { echo "reproducible test: $*"; }
die() { echo "reproducible test: $*" >&2; exit 1; }

"$source_dir/scripts/setup.sh" package debian-checks
rerun_as_root "$0" "$@"
make_work reprotest
start=$SECONDS

# The source package, as scripts/package.sh makes it.
"$here/build_package.sh" "$work/source" --build=source >"$work/source.log" 2>&1 ||
  { cat "$work/source.log" >&2; die "making the source package failed"; }
dsc=$(find "$work/source" -maxdepth 1 -name 'transport2x2_*.dsc')
[ -n "$dsc" ] || die "no source package was made"
say "reprotest --vary=+all,-user_group $(basename "$dsc")"
export DEB_BUILD_OPTIONS=nocheck
(cd "$work" && reprotest --vary=+all,-user_group --store-dir "$work/artifacts" "$dsc" -- null) \
  >"$work/reprotest.log" 2>&1 || { tail -n 80 "$work/reprotest.log" >&2; die "the two builds differ (above)"; }
grep -E '^(=+|Reproduction successful|No differences|[0-9a-f]{64} )' "$work/reprotest.log" || true
say "the two builds are the same, byte for byte, in $((SECONDS - start)) s"
