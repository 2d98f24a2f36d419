#!/usr/bin/env bash
# Builds the Debian source and binary packages with scripts/package.sh, in a
# folder of its own (its set-up finds everything there: CMake adds the test
# only then), and checks them: lintian --pedantic on the .changes (source
# and binaries), appstreamcli and desktop-file-validate report nothing; the
# build made the -dbgsym package and the .buildinfo and did not warn; the
# files and dependencies are there, the program is hardened and stripped,
# and the versions, names and licence texts agree.
# Usage: package_test.sh <folder for the packages>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <folder for the packages>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
app_id=org.example.transport2x2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
fail() { echo "package test: $*" >&2; failures=$((failures + 1)); }
for tool in lintian appstreamcli desktop-file-validate readelf dpkg-buildpackage; do
  command -v "$tool" >/dev/null || { echo "package test: $tool is missing (scripts/setup.sh package)" >&2; exit 1; }
done

# A build from nothing, so that every file is compiled and its warnings seen
# (only a folder of packages is removed).
if [ -e "$1" ]; then
  [ -z "$(ls -A "$1")" ] || compgen -G "$1/transport2x2_*.changes" >/dev/null ||
    { echo "package test: $1 is not a folder of packages" >&2; exit 2; }
  rm -rf "$1"
fi
"$source_dir/scripts/package.sh" "$1" >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; echo "package test: the package build failed" >&2; exit 1; }
# A packager's newer compiler may warn without failing the build; this one
# must not.
! grep -E -A3 'warning:' "$out/build.log" >&2 || fail "the package build warns (above)"
# Every compiler command was fortified, as dpkg-buildflags' hardening asks
# (debian/transport2x2.lintian-overrides says so for lintian, which finds
# no checked call in the program).
compiles=$(grep -E '^\[[0-9]+/[0-9]+\] [^ ]*(c\+\+|g\+\+|clang\+\+)[^ ]* .* -c ' "$out/build.log" || true)
[ -n "$compiles" ] || fail "the build log shows no compiler command (dh_auto_build runs ninja -v)"
! grep -v -e '-D_FORTIFY_SOURCE=[23] ' <<<"$compiles" | grep . >&2 || fail "the build compiled the above without -D_FORTIFY_SOURCE"
! grep -v -e ' -O[23s] ' <<<"$compiles" | grep . >&2 || fail "the build compiled the above unoptimised, where fortify does nothing"
# dh_auto_test ran the core's tests and the window's offscreen ones, and no
# test on a real display or of the package.
tests=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$out/build.log" | awk '{ print $4 }' | LC_ALL=C sort)
for test in core_tests plan_search_differential_tests form_look_tests command_line_program_test; do
  grep -qx "$test" <<<"$tests" || fail "dh_auto_test did not run $test"
done
! grep -Eqx 'real_window_.*|accessibility_test|wayland_test|pastes_on_x11|package_test' <<<"$tests" ||
  fail "dh_auto_test ran tests on real displays or of the package"
changes_files=("$1"/transport2x2_*.changes)
debs=("$1"/transport2x2_*.deb)
if [ ${#changes_files[@]} -ne 1 ] || [ ! -f "${changes_files[0]}" ] || [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package test: expected one .changes and one package in $1, found: ${changes_files[*]} ${debs[*]}" >&2
  exit 1
fi
changes=${changes_files[0]} deb=${debs[0]}
version=$(dpkg-deb --field "$deb" Version)
upstream=${version%-*}
for file in "transport2x2-dbgsym_${version}_$(dpkg --print-architecture).deb" \
            "transport2x2_${version}_$(dpkg --print-architecture).buildinfo" "transport2x2_$version.dsc"; do
  [ -f "$1/$file" ] || fail "the build made no $file"
done
root=$out/root
dpkg-deb -x "$deb" "$root"

# On a stable release every lintian tag counts, the pedantic and
# experimental ones too, on the source and the binaries; an override says
# its reason beside it (the one of the Debian 12 rebuild, which
# build_package.sh adds). On testing and unstable (no VERSION_ID), whose
# lintian learns of newer Policy and debhelper levels than the stable
# releases' tools accept, those notes are shown, and only errors and
# warnings count.
fatal=error,warning,info,pedantic,experimental
# shellcheck source=/dev/null
(. /etc/os-release && [ -n "${VERSION_ID:-}" ]) || fatal=error,warning
lintian_status=0
lintian --pedantic --display-experimental --fail-on "$fatal" \
  --display-level '>=pedantic' "$changes" >"$out/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended' "$out/lintian" >&2 || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports the tags above (counting $fatal)"
# The developer is named in <developer>, which AppStream 1.0 (Debian 13)
# brought and 0.16 (Debian 12) reports as an unknown tag: there that one
# finding is expected, and no other, so that a misspelt tag still fails.
appstream_status=0
appstreamcli validate-tree --no-net --strict "$root" >"$out/appstream" 2>&1 || appstream_status=$?
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" lt 1.0; then
  known='^ *I: [^ ]+:[0-9]+: unknown-tag developer$'
  if grep -Ev "$known" "$out/appstream" | grep -Eq '^ *[EWI]: ' ||
     { [ "$appstream_status" -ne 0 ] && ! grep -Eq "$known" "$out/appstream"; }; then
    appstream_status=1
  else
    appstream_status=0
  fi
fi
[ "$appstream_status" -eq 0 ] || { cat "$out/appstream" >&2; fail "appstreamcli finds the issues above"; }
desktop="$root/usr/share/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
  validation=$(desktop-file-validate "$desktop" 2>&1) || true
  [ -z "$validation" ] || { echo "$validation" >&2; fail "desktop-file-validate finds the issues above"; }
fi

contents=$(dpkg-deb --contents "$deb")
for file in usr/bin/transport2x2 "usr/share/applications/$app_id.desktop" \
            "usr/share/icons/hicolor/scalable/apps/$app_id.svg" "usr/share/icons/hicolor/16x16/apps/$app_id.png" \
            "usr/share/icons/hicolor/24x24/apps/$app_id.png" "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
            "usr/share/icons/hicolor/48x48/apps/$app_id.png" "usr/share/icons/hicolor/64x64/apps/$app_id.png" \
            "usr/share/icons/hicolor/128x128/apps/$app_id.png" "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
            "usr/share/metainfo/$app_id.metainfo.xml" \
            usr/share/man/man1/transport2x2.1.gz usr/share/man/ru/man1/transport2x2.1.gz \
            usr/share/doc/transport2x2/copyright \
            usr/share/doc/transport2x2/changelog.Debian.gz; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks /$file"
done
# The libraries at the versions dpkg-shlibdeps found, and every line of the
# runtime list as it stands there.
depends=$(dpkg-deb --field "$deb" Depends)
mapfile -t depended < <(printf '%s\n' "${depends//, /$'\n'}")
for library in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6; do
  printf '%s\n' "${depended[@]}" | grep -Eq "^$library(t64)? \(>= [0-9]" ||
    fail "the package does not depend on a version of ${library//\\}"
done
# The lines marked Recommends: are recommended, not depended on.
recommends=$(dpkg-deb --field "$deb" Recommends)
mapfile -t recommended < <(printf '%s\n' "${recommends//, /$'\n'}")
runtime_list=$(grep -Ev '^[[:space:]]*(#|$)' "$here/runtime-depends")
while read -r dependency; do
  if [[ $dependency == Recommends:* ]]; then
    dependency=${dependency#Recommends:}
    dependency=${dependency# }
    printf '%s\n' "${recommended[@]}" | grep -qxF "$dependency" || fail "the package does not recommend $dependency"
    ! printf '%s\n' "${depended[@]}" | grep -qxF "$dependency" || fail "the package depends on $dependency, which it only recommends"
  else
    printf '%s\n' "${depended[@]}" | grep -qxF "$dependency" || fail "the package does not depend on $dependency"
  fi
done <<<"$runtime_list"
[ "${#recommended[@]}" -eq "$(grep -c '^Recommends:' <<<"$runtime_list")" ] ||
  fail "the package recommends ${recommends:-nothing}, not what packaging/runtime-depends marks Recommends:"
# The window's tests run with the same list: each line is a build
# dependency of the tests too.
build_depends=$(sed -n '/^Build-Depends:/,/^[^ #]/p' "$source_dir/debian/control" | grep '^ ')
while read -r dependency; do
  tested=$(sed 's/^Recommends: *//; s/ | / <!nocheck> | /g; s/$/ <!nocheck>/' <<<"$dependency")
  grep -qxF " $tested," <<<"$build_depends" ||
    fail "debian/control does not build-depend on $tested for the tests"
done <<<"$runtime_list"

# Hardening (lintian does not look for the stack protector) and stripping.
program=$root/usr/bin/transport2x2
if [ -f "$program" ]; then
  header=$(readelf -hW "$program")
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  sections=$(readelf -SW "$program")
  grep -q 'Type: *DYN' <<<"$header" || fail "the program is not position-independent"
  grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "the program is not a PIE"
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic" || fail "the program is not linked with -z now"
  grep -q GNU_RELRO <<<"$segments" || fail "the program is not linked with -z relro"
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
  ! grep -Eq '\.symtab|\.debug_|\.comment' <<<"$sections" || fail "the program is not stripped"
fi

# One version everywhere: the package, the newest changelog entry, what the
# program reports, the newest AppStream release and the manual pages; and the
# package's names the Debian release it was built for.
# shellcheck source=/dev/null
. /etc/os-release
if [ "${ID:-}" = debian ] && [ -n "${VERSION_ID:-}" ]; then
  [[ "$version" == *"~deb$VERSION_ID" ]] || fail "the version $version does not name Debian $VERSION_ID"
fi
changelog_version=$(gzip -dc "$root/usr/share/doc/transport2x2/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog is for $changelog_version, the package is $version"
release=$(grep -o -m1 '<release version="[^"]*"' "$root/usr/share/metainfo/$app_id.metainfo.xml" | cut -d'"' -f2)
[ "$release" = "$upstream" ] || fail "the AppStream release is $release, the program $upstream"
reported=$("$root/usr/bin/transport2x2" --version 2>&1) || fail "transport2x2 --version failed: $reported"
[ "$reported" = "transport2x2 $version" ] || fail "transport2x2 --version says $reported, the package is $version"
for page in man1 ru/man1; do
  gzip -dc "$root/usr/share/man/$page/transport2x2.1.gz" | grep -q "^\.TH TRANSPORT2X2 1 .*\"transport2x2 $upstream\"" ||
    fail "the manual page in $page is not for transport2x2 $upstream, section 1"
done

# The names that find each other: AppStream id, desktop file, its Icon=.
grep -q "<id>$app_id</id>" "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the AppStream id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the AppStream launchable is not $app_id.desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's Icon= is not $app_id"

# The licence in the copyright file is LICENSE's, word for word.
licence_text() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
expected=$(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | licence_text)
# The stand-alone License paragraph, without its first line.
shipped=$(awk 'BEGIN { RS = "" } /^License: Expat\n/' "$root/usr/share/doc/transport2x2/copyright" |
  tail -n +2 | sed 's/^ \.$//; s/^ //' | licence_text)
[ "$shipped" = "$expected" ] || fail "the licence text in the copyright file differs from LICENSE"
grep -q '^Copyright: .*the transport2x2 project team$' "$root/usr/share/doc/transport2x2/copyright" ||
  fail "the copyright file does not name the transport2x2 project team"

[ "$failures" -eq 0 ] || { echo "package test: $(basename "$deb"): $failures failures" >&2; exit 1; }
echo "package test: $(basename "$deb") passed"
