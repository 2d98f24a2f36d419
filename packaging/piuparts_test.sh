#!/usr/bin/env bash
# Installs, upgrades and purges the package as Debian checks it, with
# piuparts: on a fresh Debian 12 the Debian 12 build (installed, purged,
# nothing left), and on a fresh Debian 13 the Debian 13 build, also as the
# upgrade from the Debian 12 build (offered to apt there from a local
# repository). The bases are minimal roots that mmdebstrap builds from this
# machine's apt sources.
#
# Needs root (chroots): runs itself through sudo otherwise. Needs the
# network to Debian's mirrors.
# Usage: packaging/piuparts_test.sh <folder of the Debian 12 build> <folder of the Debian 13 build>
#        (as packaging/fresh_build_test.sh leaves them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=../scripts/lib/debian_root.sh
. "$source_dir/scripts/lib/debian_root.sh"
say() { echo "piuparts test: $*"; }
die() { echo "piuparts test: $*" >&2; exit 1; }

[ $# -eq 2 ] || { echo "usage: $0 <folder of the Debian 12 build> <folder of the Debian 13 build>" >&2; exit 2; }
package_in() {  # <folder> <release number>
  local found
  found=$(find "$(cd "$1" && pwd)" -maxdepth 1 -name "transport2x2_*~deb$2_*.deb" | head -n 1)
  [ -n "$found" ] || die "no Debian $2 build (transport2x2_*~deb$2_*.deb) in $1"
  echo "$found"
}
old=$(package_in "$1" 12)
new=$(package_in "$2" 13)
"$source_dir/scripts/setup.sh" debian-checks
rerun_as_root "$0" "$@"
make_work piuparts
start=$SECONDS

# piuparts <codename> <log> <piuparts options and packages...>
piuparts_on() {
  local suite=$1 log=$2 mirrors
  shift 2
  mapfile -t mirrors < <(make_base_tarball "$suite" "$work/$suite.tar.gz") || die "mmdebstrap failed"
  # Debian 13's debconf leaves a folder that Debian 12's piuparts does not
  # know to ignore.
  piuparts --distribution="$suite" --basetgz="$work/$suite.tar.gz" "${mirrors[@]}" \
    --ignore=/var/cache/debconf/tmp.ci/ --tmpdir="$work" "$@" >"$log" 2>&1 ||
    { tail -n 60 "$log" >&2; die "piuparts on $suite failed (above)"; }
  grep -E 'INFO: (PASS|Can.t test upgrade)' "$log" || true
}

say "Debian 12: $(basename "$old"): install, purge, nothing left"
started=$SECONDS
piuparts_on bookworm "$work/bookworm.log" "$old"
say "passed in $((SECONDS - started)) s"

# The Debian 12 build as apt sees a package of the archive.
mkdir "$work/repository"
cp "$old" "$work/repository/"
(cd "$work/repository" && apt-ftparchive packages . >Packages)
say "Debian 13: $(basename "$new"): install, purge, and the upgrade from $(basename "$old")"
started=$SECONDS
piuparts_on trixie "$work/trixie.log" --bindmount="$work/repository" \
  --extra-repo="deb [trusted=yes] file://$work/repository ./" "$new"
# The upgrade ran: the Debian 12 build set up from the repository, then
# the Debian 13 build unpacked over it.
old_version=$(dpkg-deb --field "$old" Version)
if ! grep -q "^ *Setting up transport2x2 ($old_version)" "$work/trixie.log" ||
   ! grep -q 'PASS: Installation, upgrade and purging tests' "$work/trixie.log"; then
  tail -n 40 "$work/trixie.log" >&2
  die "piuparts did not test the upgrade from the Debian 12 build"
fi
say "passed in $((SECONDS - started)) s"
say "passed in $((SECONDS - start)) s"
