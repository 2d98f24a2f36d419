#!/usr/bin/env bash
# Builds the DEB package from a build folder and checks what it installs and
# what it depends on. Usage: package_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/transport2x2 ./usr/share/applications/org.example.transport2x2.desktop \
            ./usr/share/icons/hicolor/scalable/apps/org.example.transport2x2.svg \
            ./usr/share/metainfo/org.example.transport2x2.metainfo.xml; do
  grep -q " $file\$" <<<"$contents" || { echo "package lacks $file" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins qt6-wayland libqt6svg6 fonts-sjfonts fonts-sil-andika; do
  grep -q "$package" <<<"$depends" || { echo "package does not depend on $package" >&2; exit 1; }
done
echo "package test: $(basename "$deb") passed"
