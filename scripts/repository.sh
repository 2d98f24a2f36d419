#!/usr/bin/env bash
# Makes, or updates, the project's signed apt repository in the given folder
# from folders of packages that scripts/package.sh made: each .changes goes,
# with its source package, into the suite its Distribution names (bookworm
# for the ~deb12 build, trixie for the ~deb13 one), component main, and a
# newer version replaces the older one in its suite's index, as in Debian's
# archive. The tool is reprepro, Debian's own for such archives: it keeps
# the pool, the indices and the signatures in step by itself.
#
# The suites' Release and InRelease are signed by the key whose id or
# fingerprint TRANSPORT_REPOSITORY_KEY gives, from the caller's GnuPG home
# (GNUPGHOME, else ~/.gnupg); no key is kept in the project. Its public key
# lies at the top as transport2x2-archive-keyring.gpg, a binary keyring for
# apt's Signed-By. What apt reads is dists/, pool/ and the keyring; conf/
# and db/ are reprepro's own, which the next update reads.
# Usage: TRANSPORT_REPOSITORY_KEY=<key> scripts/repository.sh <folder> <folder of packages>...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
say() { echo "repository: $*"; }
die() { echo "repository: $*" >&2; exit 1; }
[ $# -ge 2 ] || { echo "usage: TRANSPORT_REPOSITORY_KEY=<key> $0 <folder> <folder of packages>..." >&2; exit 2; }
key=${TRANSPORT_REPOSITORY_KEY:-}
[ -n "$key" ] || die "TRANSPORT_REPOSITORY_KEY names no signing key (a key id or fingerprint from your GnuPG home)"
repository=$1
shift

# The suites, as the packages' Distribution names them.
declare -A releases=([bookworm]="Debian 12 (bookworm)" [trixie]="Debian 13 (trixie)")

"$here/setup.sh" repository

# One secret key, by its fingerprint.
mapfile -t fingerprints < <(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null |
  awk -F: '$1 == "sec" { primary = 1; next } $1 == "fpr" && primary { print $10; primary = 0 }')
[ ${#fingerprints[@]} -eq 1 ] ||
  die "TRANSPORT_REPOSITORY_KEY=$key names ${#fingerprints[@]} secret keys in ${GNUPGHOME:-~/.gnupg}, not one"
fingerprint=${fingerprints[0]}

# The .changes of each folder, and the suite and architectures of each.
changes=() suites=() binary_architectures=()
declare -A architectures=()
for folder in "$@"; do
  found=()
  while IFS= read -r file; do found+=("$file"); done < <(find "$folder" -maxdepth 1 -name 'transport2x2_*.changes' | LC_ALL=C sort)
  [ ${#found[@]} -gt 0 ] || die "$folder holds no transport2x2_*.changes (scripts/package.sh makes them)"
  for file in "${found[@]}"; do
    suite=$(sed -n 's/^Distribution: *//p' "$file")
    [ -n "${releases[$suite]+x}" ] ||
      die "$(basename "$file") is for '$suite'; the repository has the suites ${!releases[*]}"
    read -ra listed <<<"$(sed -n 's/^Architecture: *//p' "$file")"
    binary=
    for architecture in "${listed[@]}"; do
      [ "$architecture" = source ] || [ "$architecture" = all ] || { architectures[$architecture]=1 binary=$architecture; }
    done
    [ -n "$binary" ] || die "$(basename "$file") has no binary package of an architecture"
    changes+=("$file") suites+=("$suite") binary_architectures+=("$binary")
  done
done

# reprepro's configuration, written anew each time (the key may have
# changed); the architectures of earlier runs stay.
mkdir -p "$repository/conf"
if [ -f "$repository/conf/distributions" ]; then
  while read -ra listed; do
    for architecture in "${listed[@]}"; do
      [ "$architecture" = source ] || architectures[$architecture]=1
    done
  done < <(sed -n 's/^Architectures: *//p' "$repository/conf/distributions")
fi
names=$(printf '%s\n' "${!architectures[@]}" | LC_ALL=C sort | paste -sd' ')
{
  for suite in $(printf '%s\n' "${!releases[@]}" | LC_ALL=C sort); do
    cat <<DISTRIBUTION
Origin: transport2x2
Label: transport2x2
Codename: $suite
Architectures: $names source
Components: main
Description: transport2x2 for ${releases[$suite]}
SignWith: $fingerprint

DISTRIBUTION
  done
} >"$repository/conf/distributions"

reprepro=(reprepro --basedir "$repository" --silent)
for i in "${!changes[@]}"; do
  file=${changes[$i]} suite=${suites[$i]}
  version=$(sed -n 's/^Version: *//p' "$file")
  # The suite's version of the program on this architecture.
  # shellcheck disable=SC2016  # reprepro's own ${...}
  present=$("${reprepro[@]}" --list-format '${version}\n' --type deb --architecture "${binary_architectures[$i]}" \
    listfilter "$suite" 'Package (== transport2x2)')
  if [ "$present" = "$version" ]; then
    say "$suite already holds transport2x2 $version"
    continue
  fi
  if [ -n "$present" ] && dpkg --compare-versions "$version" lt "$present"; then
    die "$suite holds transport2x2 $present, newer than the $version of $(basename "$file")"
  fi
  say "$(basename "$file") into $suite${present:+ (in place of $present)}"
  "${reprepro[@]}" include "$suite" "$file" || die "reprepro could not add $file"
done
# Every suite's indices again, signed by this key (also the suites that got
# nothing this time), and what no suite needs any more out of the pool.
"${reprepro[@]}" export || die "reprepro could not write and sign the indices"
"${reprepro[@]}" deleteunreferenced

keyring=$repository/transport2x2-archive-keyring.gpg
gpg --batch --export --export-options export-minimal -- "$fingerprint" >"$keyring.new"
mv "$keyring.new" "$keyring"
for suite in "${!releases[@]}"; do
  gpgv --quiet --keyring "$keyring" "$repository/dists/$suite/InRelease" 2>/dev/null ||
    die "dists/$suite/InRelease does not verify with $keyring"
done
say "signed by $fingerprint; the suites hold:"
"${reprepro[@]}" ls transport2x2 | sed 's/^/  /'
