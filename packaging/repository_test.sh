#!/usr/bin/env bash
# The project's apt repository as a user meets it, on Debian 12 and 13 at
# once. scripts/repository.sh makes it from the two builds, signed by a
# throwaway key made for the test, and busybox's httpd serves it on
# 127.0.0.1. In a fresh root of each release: the key and one deb822 source
# added as the README says; apt-get update, which checks the signature; a
# second source, whose InRelease another key signed, refused; apt-get
# install transport2x2, with what it recommends, and its window on an Xvfb
# server. Then each suite gets a newer version, and apt-get upgrade takes
# it; without the recommended packages the window still opens on X11, and
# without an X server the program names the Wayland plugin it lacks; and
# apt-get purge and autoremove leave nothing of it: no file of it, none
# named after it, and of the packages it pulled in only those that apt
# keeps for the machine. (That the purge leaves the same files as a root
# that never had the package is packaging/fresh_install_test.sh's check.)
#
# The newer version is the build repackaged as a binary-only upload
# (+b1, with its changelog entry), not built again: apt and dpkg upgrade
# it as they upgrade any package, and building each release again would
# take minutes and a root with the build tools.
#
# Needs root (mmdebstrap, chroot, mounts): runs itself through sudo
# otherwise. Needs the network to Debian's mirrors.
# Usage: packaging/repository_test.sh <folder of the Debian 12 build> <folder of the Debian 13 build>
#        (folders of packages as scripts/package.sh or packaging/fresh_build_test.sh leave them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=../scripts/lib/debian_root.sh
. "$source_dir/scripts/lib/debian_root.sh"
say() { echo "repository test: $*"; }
die() { echo "repository test: $*" >&2; exit 1; }
keyring=/etc/apt/keyrings/transport2x2-archive-keyring.gpg

# Runs a command in the root, with a clean environment: in_root <command>...
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# Runs apt-get in the root with its output in <log>, shown where it fails:
# apt_get <log> <argument>...
apt_get() {
  local log=$1
  shift
  in_root apt-get -q "$@" >"$log" 2>&1 || { cat "$log" >&2; die "apt-get $* failed"; }
}
# apt-get update, which must fetch every list without a warning or error.
update() {
  apt_get "$logs/update.log" update
  ! grep -E '^(W|E): ' "$logs/update.log" >&2 || die "apt-get update warns (above)"
}
# The packages installed in the root, one a line.
installed() {
  # shellcheck disable=SC2016
  in_root dpkg-query -W -f '${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | LC_ALL=C sort
}
installed_version() {
  # shellcheck disable=SC2016
  in_root dpkg-query -W -f '${db:Status-Abbrev}|${Version}' "$1" 2>/dev/null | sed -n 's/^ii *|//p'
}
# One release's part, in a mount namespace of its own: the install (with
# the refused source) or, once the newer version is published, the upgrade
# and the removal.
if [ "${1:-}" = "--in-namespace" ]; then
  phase=$2 work=$3 suite=$4 display=$5 url=$6 foreign_url=$7 foreign_key=$8 version=$9
  logs=$work/$suite root=$work/$suite/root
  trap 'end_root_processes "$root"' EXIT
  mount_root "$root"
  root_x "$root" "$logs"

  if [ "$phase" = install ]; then
    say "$suite: the key and the source, as the README says"
    # The README's lines, as root (a user types sudo before curl and tee).
    # shellcheck disable=SC2016  # expanded by the shell in the root
    in_root bash -c 'set -e
      repository=$1
      curl -fsSL -o /etc/apt/keyrings/transport2x2-archive-keyring.gpg "$repository/transport2x2-archive-keyring.gpg"
      tee /etc/apt/sources.list.d/transport2x2.sources >/dev/null <<EOF
Types: deb
URIs: $repository
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")
Components: main
Signed-By: /etc/apt/keyrings/transport2x2-archive-keyring.gpg
EOF' add_source "$url" || die "adding the key and the source failed"
    update
    grep -E "^(Get|Hit):[0-9]+ $url $suite InRelease" "$logs/update.log" || die "apt-get update did not fetch $url $suite InRelease"
    in_root apt-cache policy transport2x2 >"$logs/policy"
    grep -qF "$url $suite/main" "$logs/policy" || { cat "$logs/policy" >&2; die "apt offers no transport2x2 from $url"; }

    say "$suite: a source that another key signed, with the project's key as its Signed-By"
    cat >"$root/etc/apt/sources.list.d/foreign.sources" <<EOF
Types: deb
URIs: $foreign_url
Suites: $suite
Components: main
Signed-By: $keyring
EOF
    status=0
    in_root apt-get -q update >"$logs/foreign.log" 2>&1 || status=$?
    grep -E "^(W|E): " "$logs/foreign.log" || true
    [ "$status" -ne 0 ] || die "apt-get update accepted the source that another key signed"
    # Refused for its key, which apt names (gpgv on Debian 12, sqv on 13).
    if ! grep -qE "^E: The repository '$foreign_url $suite InRelease' is not signed" "$logs/foreign.log" ||
       ! grep -E "^W: .*$foreign_url $suite InRelease" "$logs/foreign.log" | grep -q "${foreign_key: -16}"; then
      cat "$logs/foreign.log" >&2
      die "apt-get update failed, but not for the key that signed $foreign_url"
    fi
    in_root apt-cache policy transport2x2 >"$logs/policy"
    ! grep -F "$foreign_url" "$logs/policy" >&2 || die "apt offers the packages of the source it refused"
    rm "$root/etc/apt/sources.list.d/foreign.sources"
    update
    say "$suite: refused, and nothing of it offered"

    installed >"$logs/packages-before"
    say "$suite: apt-get install transport2x2"
    apt_get "$logs/install.log" install -y transport2x2
    grep -E '^Need to get|^After this operation|newly installed' "$logs/install.log" || true
    [ "$(installed_version transport2x2)" = "$version" ] ||
      die "apt-get install installed transport2x2 $(installed_version transport2x2), not $version"
    for package in qt6-wayland qt6-translations-l10n; do
      [ -n "$(installed_version "$package")" ] || die "apt-get install did not install the recommended $package"
    done
    in_root dpkg-query -L transport2x2 >"$logs/ours"
    root_window "$root" "$display" "$logs" "$logs/program.log" || die "no window"
    say "$suite: transport2x2 $version installed with qt6-wayland and qt6-translations-l10n; its window Form1 appeared (X window $window)"
    exit 0
  fi

  say "$suite: apt-get update and apt-get upgrade"
  update
  apt_get "$logs/upgrade.log" upgrade -y
  sed -n '/^The following packages will be upgraded:/,/^[0-9]/p' "$logs/upgrade.log"
  [ "$(installed_version transport2x2)" = "$version" ] ||
    die "apt-get upgrade left transport2x2 $(installed_version transport2x2), not $version"
  changelog=$(gzip -dc "$root/usr/share/doc/transport2x2/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
  [ "$changelog" = "$version" ] || die "the installed changelog is for $changelog, not $version"
  root_window "$root" "$display" "$logs" "$logs/program.log" || die "no window after the upgrade"
  say "$suite: upgraded to $version; its window Form1 appeared (X window $window)"

  say "$suite: without the recommended packages"
  apt_get "$logs/purge.log" purge -y qt6-wayland qt6-translations-l10n
  [ -n "$(installed_version transport2x2)" ] || die "purging what transport2x2 recommends removed it"
  ! find "$root/usr/lib" -path '*/qt6/plugins/platforms/*qwayland*' | grep . >&2 || die "a Wayland plugin is left (above)"
  ! find "$root/usr/share" -name 'qtbase_ru.qm' | grep . >&2 || die "Qt's Russian texts are left (above)"
  root_window "$root" "$display" "$logs" "$logs/program.log" || die "no window without the recommended packages"
  say "$suite: the window Form1 appeared on X11 (X window $window)"
  status=0
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 WAYLAND_DISPLAY=wayland-0 \
    XDG_RUNTIME_DIR=/tmp/runtime /usr/bin/transport2x2 >"$logs/wayland.log" 2>&1 || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "qt6-wayland" "$logs/wayland.log"; then
    cat "$logs/wayland.log" >&2
    die "on Wayland alone the program ended with status $status, not 1 naming qt6-wayland"
  fi
  say "$suite: on Wayland alone: $(cat "$logs/wayland.log")"

  say "$suite: apt-get purge transport2x2 and apt-get autoremove --purge"
  apt_get "$logs/purge.log" purge -y transport2x2
  apt_get "$logs/autoremove.log" autoremove --purge -y
  say "$suite: autoremove took away $(grep -c '^Removing' "$logs/autoremove.log" || true) packages"
  # shellcheck disable=SC2016
  known=$(in_root dpkg-query -W -f '${db:Status-Abbrev}' transport2x2 2>/dev/null | tr -d ' ' || true)
  [ -z "$known" ] || die "dpkg still knows transport2x2 ($known)"
  # What autoremove keeps, apt keeps for the machine, never for ours: each
  # is installed automatically, and is of priority required or important
  # (which apt never removes by itself) or another package needs,
  # recommends or suggests it or a name it provides (apt keeps what is
  # suggested too).
  installed >"$logs/packages-after"
  mapfile -t kept < <(LC_ALL=C comm -13 "$logs/packages-before" "$logs/packages-after")
  ! LC_ALL=C comm -23 "$logs/packages-before" "$logs/packages-after" | grep . >&2 ||
    die "packages of the machine were removed (above)"
  if [ ${#kept[@]} -gt 0 ]; then
    manual=$(in_root apt-mark showmanual "${kept[@]}")
    [ -z "$manual" ] || die "packages that the install pulled in are marked as installed by hand: $manual"
    for package in "${kept[@]}"; do
      # shellcheck disable=SC2016
      read -r priority provides <<<"$(in_root dpkg-query -W -f '${Priority} ${Provides}' "$package")"
      case $priority in required | important) continue ;; esac
      mapfile -t names < <(sed 's/([^)]*)//g; s/,/\n/g' <<<"$provides" | tr -d ' ' | grep .)
      for name in "$package" "${names[@]}"; do
        in_root apt-cache rdepends --installed --no-conflicts --no-breaks --no-replaces --no-enhances "$name" |
          sed '1,2d; s/^ *|\? *//' | grep -vxF "$package" | grep -q . && continue 2
      done
      die "apt keeps $package, which nothing needs"
    done
    say "$suite: what apt keeps for the machine (${#kept[@]}): ${kept[*]}"
  fi
  while IFS= read -r path; do
    [ -d "$root$path" ] || [ ! -e "$root$path" ] || echo "$path"
  done <"$logs/ours" >"$logs/left"
  [ ! -s "$logs/left" ] || { cat "$logs/left" >&2; die "files of the package are left (above)"; }
  # Besides the key and the source, and apt's lists and archives.
  named=$( (cd "$root" && find . -xdev -iname '*transport2x2*' -printf '/%P\n') |
    grep -vxF -e "$keyring" -e /etc/apt/sources.list.d/transport2x2.sources |
    grep -Ev '^/var/(lib/apt/lists|cache/apt)/' || true)
  [ -z "$named" ] || die "files named after the package are left: $named"
  say "$suite: nothing of the package is left: no file of it, none named after it, and no package it pulled in but those apt keeps"
  exit 0
fi

[ $# -eq 2 ] || { echo "usage: $0 <folder of the Debian 12 build> <folder of the Debian 13 build>" >&2; exit 2; }
build_in() {  # <folder> <release number>: the folder, whole
  local found
  found=$(find "$1" -maxdepth 1 -name "transport2x2_*~deb$2_*.changes" | head -n 1)
  [ -n "$found" ] || die "no Debian $2 build (transport2x2_*~deb$2_*.changes) in $1"
  cd "$1" && pwd
}
declare -A builds=([bookworm]=$(build_in "$1" 12) [trixie]=$(build_in "$2" 13))
suites=(bookworm trixie)
"$source_dir/scripts/setup.sh" repository-test
rerun_as_root "$0" "$@"

make_work repository
start=$SECONDS
declare -A xvfbs=() displays=() makers=()
server=
end_test() {
  local pid
  for pid in "${makers[@]}" "${xvfbs[@]}" $server; do kill "$pid" 2>/dev/null || true; done
  [ ! -d "$work/gnupg" ] || GNUPGHOME=$work/gnupg gpgconf --kill all 2>/dev/null || true
  end_work
}
trap end_test EXIT

# The roots first, both at once: mmdebstrap mostly waits for the mirror.
say "building minimal ${suites[*]} roots from this machine's apt sources, with curl"
for suite in "${suites[@]}"; do
  mkdir "$work/$suite"
  make_root "$suite" "$work/$suite/root" curl >"$work/$suite/mmdebstrap.log" 2>&1 &
  makers[$suite]=$!
  mkdir -p "$work/as-built"
  ln -s "${builds[$suite]}" "$work/as-built/$suite"
done

# A throwaway key for the project's repository, and another one for a
# repository that apt must refuse; neither is kept.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
for name in archive foreign; do
  gpg --batch --quiet --passphrase '' --quick-gen-key "transport2x2 test $name <transport2x2@example.org>" ed25519 sign 1d 2>/dev/null
done
key_of() {
  gpg --batch --with-colons --list-secret-keys "transport2x2 test $1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}
archive_key=$(key_of archive) foreign_key=$(key_of foreign)
if [ -z "$archive_key" ] || [ -z "$foreign_key" ]; then die "gpg made no keys"; fi

say "scripts/repository.sh: the ${suites[*]} builds into a repository signed by $archive_key"
www=$work/www
TRANSPORT_REPOSITORY_KEY=$archive_key "$source_dir/scripts/repository.sh" "$www/transport2x2" \
  "${builds[bookworm]}" "${builds[trixie]}" || die "scripts/repository.sh failed"
TRANSPORT_REPOSITORY_KEY=$foreign_key "$source_dir/scripts/repository.sh" "$www/foreign" "${builds[trixie]}" "${builds[bookworm]}" \
  >"$work/foreign.log" 2>&1 || { cat "$work/foreign.log" >&2; die "the repository of the other key failed"; }

# busybox's httpd on 127.0.0.1, on a free port.
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 40000))
  busybox httpd -f -vv -p "127.0.0.1:$port" -h "$www" 2>"$work/httpd.log" &
  server=$!
  for _ in $(seq 50); do
    kill -0 "$server" 2>/dev/null || break
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break 2
    sleep 0.1
  done
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=
done
[ -n "$server" ] || { cat "$work/httpd.log" >&2; die "busybox httpd did not start"; }
url=http://127.0.0.1:$port/transport2x2 foreign_url=http://127.0.0.1:$port/foreign
say "busybox httpd serves it at $url"

for suite in "${suites[@]}"; do
  wait "${makers[$suite]}" || { cat "$work/$suite/mmdebstrap.log" >&2; die "mmdebstrap $suite failed"; }
  unset "makers[$suite]"
  start_xvfb "$work/$suite" || die "no X server"
  xvfbs[$suite]=$xvfb displays[$suite]=$display
done

# version_of <folder>: the version of the folder's build.
version_of() {
  sed -n 's/^Version: *//p' "$(find "$1/" -maxdepth 1 -name 'transport2x2_*.changes' | head -n 1)"
}
# Both releases' part of a phase at once, each in its namespace and log;
# the logs in turn once both are done: both_releases <phase> <folder of each release's packages>
both_releases() {
  local phase=$1 failed=0 suite
  declare -A pids=()
  for suite in "${suites[@]}"; do
    unshare --mount --propagation private -- "$0" --in-namespace "$phase" "$work" "$suite" "${displays[$suite]}" \
      "$url" "$foreign_url" "$foreign_key" "$(version_of "$2/$suite")" >"$work/$suite/$phase.out" 2>&1 &
    pids[$suite]=$!
  done
  for suite in "${suites[@]}"; do
    wait "${pids[$suite]}" || failed=1
    cat "$work/$suite/$phase.out"
  done
  return "$failed"
}
started=$SECONDS
both_releases install "$work/as-built" 2>&1 || die "the install failed (above)"
say "installed in $((SECONDS - started)) s"

# The newer version of each build: a binary-only upload (+b1) of the same
# program, with its changelog entry, and its .changes.
# newer_build <folder> <to>
newer_build() {
  local from=$1 to=$2 old new deb tree name date
  old=$(version_of "$from") new=$(version_of "$from")+b1
  mkdir -p "$to" "$work/newer-source/debian"
  date=$(LC_ALL=C date -u -R)
  for deb in "$from"/transport2x2_*.deb "$from"/transport2x2-dbgsym_*.deb; do
    tree=$work/unpacked
    rm -rf "$tree"
    dpkg-deb -R "$deb" "$tree"
    sed -i -e "s/^Version: .*/Version: $new/" -e "s/(= $old)/(= $new)/g" -e '/^Source:/d' \
      -e "/^Package:/a Source: transport2x2 ($old)" "$tree/DEBIAN/control"
    name=$(sed -n 's/^Package: //p' "$tree/DEBIAN/control")
    if [ "$name" = transport2x2 ]; then
      {
        printf 'transport2x2 (%s) %s; urgency=low, binary-only=yes\n\n' "$new" "$(sed -n 's/^Distribution: *//p' "$from"/*.changes)"
        printf '  * Binary-only upload for the upgrade test: the same program, repackaged.\n\n'
        printf ' -- %s  %s\n\n' "$(sed -n 's/^Maintainer: //p' "$tree/DEBIAN/control")" "$date"
        gzip -dc "$tree/usr/share/doc/transport2x2/changelog.Debian.gz"
      } >"$work/newer-source/debian/changelog"
      gzip -9nc "$work/newer-source/debian/changelog" >"$tree/usr/share/doc/transport2x2/changelog.Debian.gz"
      (cd "$tree" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2 >DEBIAN/md5sums)
    fi
    dpkg-deb --root-owner-group --build "$tree" "$to/${name}_${new}_$(dpkg-deb --field "$deb" Architecture).deb" >/dev/null
  done
  cp "$source_dir/debian/control" "$work/newer-source/debian/control"
  (cd "$work/newer-source" && rm -f debian/files &&
    for deb in "$to"/*.deb; do
      dpkg-distaddfile "$(basename "$deb")" "$(dpkg-deb --field "$deb" Section)" optional
    done &&
    dpkg-genchanges -b -u"$to" -O"$to/transport2x2_${new}_$(dpkg --print-architecture).changes" >"$work/genchanges.log" 2>&1) ||
    { cat "$work/genchanges.log" >&2; return 1; }
  rm -rf "$work/newer-source" "$work/unpacked"
}
for suite in "${suites[@]}"; do
  newer_build "${builds[$suite]}" "$work/newer/$suite" || die "making the newer $suite package failed"
done
say "scripts/repository.sh: the newer versions, $(version_of "$work/newer/bookworm") and $(version_of "$work/newer/trixie")"
TRANSPORT_REPOSITORY_KEY=$archive_key "$source_dir/scripts/repository.sh" "$www/transport2x2" \
  "$work/newer/bookworm" "$work/newer/trixie" || die "scripts/repository.sh failed"
for suite in "${suites[@]}"; do
  listed=$(awk '$1 == "Package:" { name = $2 } $1 == "Version:" && name == "transport2x2" { print $2 }' \
    "$www/transport2x2/dists/$suite/main/binary-$(dpkg --print-architecture)/Packages")
  [ "$listed" = "$(version_of "$work/newer/$suite")" ] ||
    die "the $suite index lists transport2x2 $listed, not only the newer version"
done
say "each suite's index lists only the newer version"
# Publishing again changes nothing; the older builds are refused.
TRANSPORT_REPOSITORY_KEY=$archive_key "$source_dir/scripts/repository.sh" "$www/transport2x2" \
  "$work/newer/bookworm" "$work/newer/trixie" >"$work/again.log" 2>&1 || { cat "$work/again.log" >&2; die "publishing again failed"; }
[ "$(grep -c 'already holds' "$work/again.log")" -eq 2 ] || { cat "$work/again.log" >&2; die "publishing again added packages"; }
if TRANSPORT_REPOSITORY_KEY=$archive_key "$source_dir/scripts/repository.sh" "$www/transport2x2" \
  "${builds[bookworm]}" >"$work/older.log" 2>&1; then
  cat "$work/older.log" >&2
  die "scripts/repository.sh took the older build"
fi
grep "newer than" "$work/older.log" || { cat "$work/older.log" >&2; die "scripts/repository.sh failed, but not for the older version"; }

started=$SECONDS
both_releases upgrade "$work/newer" 2>&1 || die "the upgrade or the removal failed (above)"
say "upgraded and removed in $((SECONDS - started)) s"
say "busybox httpd answered $(grep -c ' url:/' "$work/httpd.log" || true) requests, $(grep -c ' url:/transport2x2/pool/' "$work/httpd.log" || true) of them for packages"
say "passed in $((SECONDS - start)) s"
