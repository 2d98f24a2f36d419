#!/usr/bin/env bash
# Checks that the package is reproducible, also from a copy of the source
# without git. First the source package of such a copy (the checkout's
# files, its .git and some left-overs that .gitignore names, built with no
# git program at hand) is made twice, the second time a day later by the
# clock and with another umask, in another folder: the two must be the same
# byte for byte, and the upstream tarball must hold the files git lists,
# no more. Then reprotest builds the binary packages twice from that source
# package, the second time with another build folder, time,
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

# A copy of the source with its .git and left-overs of builds, and a PATH
# of this machine's commands but git.
copy=$work/copy
mkdir "$copy"
(cd "$source_dir" && . scripts/lib/source_files.sh && source_files '*' | tar -c -T -) | tar -x -C "$copy"
[ ! -e "$source_dir/.git" ] || cp -a "$source_dir/.git" "$copy/"
mkdir -p "$copy/build/dev" "$copy/ui/__pycache__"
touch "$copy/build/dev/CMakeCache.txt" "$copy/ui/__pycache__/accessibility_test.cpython-311.pyc"
mkdir "$work/no-git"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for command in "$folder"/*; do
    name=$(basename "$command")
    if [ "$name" != git ] && [ -x "$command" ] && [ ! -e "$work/no-git/$name" ]; then
      ln -s "$command" "$work/no-git/$name"
    fi
  done
done
# source_package <folder> [command before the build...]
source_package() {
  local folder=$1
  shift
  env -u SOURCE_DATE_EPOCH PATH="$work/no-git" "$@" "$copy/packaging/build_package.sh" "$folder" --build=source \
    >"$folder.log" 2>&1 || { cat "$folder.log" >&2; die "making the source package of the copy without git failed"; }
}
say "the source package of a copy without git, twice: now, and a day later with umask 077"
source_package "$work/source"
source_package "$work/source-again" faketime -f +1d bash -c 'umask 077 && exec "$@"' umask
for file in "$work/source"/*.dsc "$work/source"/*.tar.*; do
  cmp "$file" "$work/source-again/$(basename "$file")" || die "the two source packages differ in $(basename "$file")"
done
upstream=$(find "$work/source" -maxdepth 1 -name '*.orig.tar.*')
tar -tf "$upstream" | sed -n 's,^[^/]*/,,; /[^/]$/p' | LC_ALL=C sort >"$work/shipped"
if command -v git >/dev/null && git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
  git -C "$source_dir" ls-files | grep -v '^debian/' | LC_ALL=C sort >"$work/listed"
  diff -u "$work/listed" "$work/shipped" >&2 || die "the upstream tarball is not what git lists (above, + is the tarball's)"
fi
! grep -E '(^|/)(\.git|build|__pycache__)(/|$)' "$work/shipped" >&2 || die "the upstream tarball holds the above"
say "the same byte for byte, $(wc -l <"$work/shipped") files in $(basename "$upstream"), as git lists them"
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
