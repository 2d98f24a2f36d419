#!/usr/bin/env bash
# Checks that the package is reproducible: reprotest builds it twice from
# the same source package, the second time with another build folder, time,
# time zone, umask, locale, file order (disorderfs), host and domain name,
# kernel name, CPU count, home, PATH and environment, and the binary
# packages must be the same byte for byte. Everything but user_group
# varies, which needs users set up for it. The builds skip the tests
# (DEB_BUILD_OPTIONS=nocheck, which changes nothing that is packaged) and
# run as many jobs as the CPUs reprotest gives each build.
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
# As reprotest builds a .dsc itself, but with the build's jobs.
build="dpkg-source -x $(basename "$dsc") \"\$(basename \"\$PWD\")\" && cd \"\$(basename \"\$PWD\")\" &&
  DEB_BUILD_OPTIONS=\"nocheck parallel=\$(nproc)\" dpkg-buildpackage --no-sign -b -Pnocheck"
(cd "$work" && reprotest --verbosity=1 --vary=+all,-user_group --min-cpus=2 --store-dir "$work/artifacts" \
  --source-pattern "$(basename "$dsc") transport2x2_*.tar.xz" -c "$build" "$work/source" '*.deb' -- null) \
  >"$work/reprotest.log" 2>&1 || { tail -n 80 "$work/reprotest.log" >&2; die "the two builds differ (above)"; }
# What varied, and the verdict with the packages' hashes.
grep -E 'variation|^Reproduction successful|^No differences|^[0-9a-f]{64} ' "$work/reprotest.log" | grep -v '^ *+' || true
say "the two builds are the same, byte for byte, in $((SECONDS - start)) s"
