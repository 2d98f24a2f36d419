#!/usr/bin/env bash
# Makes the Debian source and binary packages in the given folder with
# dpkg-buildpackage, from the project's files as they are here: the upstream
# tarball (transport2x2_<version>.orig.tar.xz, without debian/), the
# unpacked source with debian/, and from it the .dsc, the binary package, its
# -dbgsym package, the .buildinfo and the .changes.
#
# The package depends on the library versions of the release it is built on,
# so its version names that release, as a rebuild's does: an entry on top of
# debian/changelog, 1.0.0-1~deb13 on Debian 13 (below the plain revision,
# and the newer release's build the newer package), ~deb<codename> where
# os-release has no VERSION_ID (testing, unstable: above the stable
# release's build). The entry's date is that of the newest commit in a git
# checkout, else SOURCE_DATE_EPOCH's, else a second after the entry below
# it; dpkg-buildpackage takes SOURCE_DATE_EPOCH from it, so that two builds
# of a commit, or of a copy without git, are the same.
# The rebuild for Debian 12 also carries a lintian override for its older
# lintian (below).
# Usage: packaging/build_package.sh <folder> [dpkg-buildpackage option...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <folder> [dpkg-buildpackage option...]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
shift
cd "$(dirname "$0")/.."
source_dir=$(pwd)
die() { echo "build_package: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dpkg-parsechangelog dh xz; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh package)"
done
# shellcheck source=../scripts/lib/source_files.sh
. scripts/lib/source_files.sh

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
maintainer=$(dpkg-parsechangelog -l debian/changelog -S Maintainer)
base_date=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)

# The release this build is for.
# shellcheck source=/dev/null
. /etc/os-release
codename=${VERSION_CODENAME:-unstable}
if [ "${ID:-}" = debian ]; then
  tag=deb${VERSION_ID:-$codename}
else
  tag=$(tr -c 'A-Za-z0-9.+\n' '.' <<<"${ID:-linux}${VERSION_ID:-$codename}")
fi
release="${NAME:-Linux} ${VERSION_ID:+$VERSION_ID (}$codename${VERSION_ID:+)}"

# The date of what is built, never the clock's: two builds of the same
# files are the same.
if command -v git >/dev/null && git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null | grep -qxF "$source_dir"; then
  date=$(git -C "$source_dir" log -1 --format=%ct)
else
  date=${SOURCE_DATE_EPOCH:-$base_date}
fi
# A changelog entry must be newer than the one before it.
[ "$date" -gt "$base_date" ] || date=$((base_date + 1))

# The upstream tarball: the same bytes for the same files, whatever their
# times, owners, order and the umask.
tree=$out/transport2x2-$upstream
rm -rf "$tree"
mapfile -t files < <(source_files '*' | grep -v '^debian/')
tar -c --sort=name --format=gnu --mtime="@$base_date" --owner=0 --group=0 --numeric-owner \
  --mode='u=rwX,go=rX' --transform="s,^,transport2x2-$upstream/," -f - "${files[@]}" |
  xz -9 -T1 >"$out/transport2x2_$upstream.orig.tar.xz"
mkdir -p "$tree"
tar -x -C "$out" -f "$out/transport2x2_$upstream.orig.tar.xz"
source_files 'debian/*' | tar -c -T - | tar -x -C "$tree"

{
  printf 'transport2x2 (%s~%s) %s; urgency=medium\n\n' "$version" "$tag" "$codename"
  printf '  * Built for %s.\n\n' "$release"
  printf ' -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -R -d "@$date")"
  cat debian/changelog
} >"$tree/debian/changelog"

# dpkg 1.22.13 (Debian 13) made Rules-Requires-Root default to no, and
# debian/control leaves it out as newer lintians ask; before, the binary
# targets would run as root (fakeroot), and Debian 12's lintian asks for it.
if dpkg --compare-versions "$(dpkg-query -W -f '${Version}' dpkg-dev)" lt 1.22.13; then
  sed -i '/^Source:/a Rules-Requires-Root: no' "$tree/debian/control"
fi

# Debian 12's lintian (2.116) knows Debian Policy up to 4.6.2 and warns that
# the package's 4.7.2 is newer than it can check: the rebuild for Debian 12
# says so in an override of its own.
if [ "${ID:-}" = debian ] && [ "${VERSION_ID:-}" = 12 ]; then
  cat >>"$tree/debian/source/lintian-overrides" <<'OVERRIDE'
# The package follows Debian Policy 4.7.2, that of Debian 13, the stable
# release; Debian 12's lintian knows Policy up to 4.6.2 only.
transport2x2 source: newer-standards-version
OVERRIDE
fi

# The modes of debian/ as the upstream tarball's, whatever the umask (the
# source package records them).
chmod -R u=rwX,go=rX "$tree/debian"

cd "$tree"
# -sa: the .changes carries the upstream tarball, as the first upload of
# each release's rebuild into an archive does (scripts/repository.sh).
dpkg-buildpackage --no-sign --jobs=auto -sa "$@"
