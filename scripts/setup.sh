#!/usr/bin/env bash
# Installs, with apt-get, whatever the named parts of the work need and this
# machine lacks. Parts: build (the core and its tests), ui (the window, its
# fonts, and the X server, window manager, accessibility bus and Wayland
# compositor for its tests), fuzz, bench, cross (the aarch64 cross compiler
# and qemu), package (the DEB package and its checks) and install-test (a
# fresh Debian root to install it in). No part: all of them. Runs apt-get as
# root, or through sudo otherwise.
# Usage: scripts/setup.sh [build] [ui] [fuzz] [bench] [cross] [package] [install-test]
set -euo pipefail

declare -A packages=(
  [build]="cmake ninja-build g++ clang-format googletest libgtest-dev libgmock-dev"
  [ui]="qt6-base-dev libqt6svg6 qt6-wayland fonts-liberation2 fonts-sjfonts fonts-urw-base35 fonts-paratype fonts-sil-andika xvfb xauth xdotool openbox x11-utils x11-apps dbus-daemon at-spi2-core python3-pyatspi weston"
  [fuzz]="clang libclang-rt-14-dev llvm-14"
  [bench]="libbenchmark-dev"
  [cross]="g++-aarch64-linux-gnu qemu-user"
  [package]="dpkg-dev lintian appstream desktop-file-utils"
  [install-test]="mmdebstrap xvfb xauth xdotool"
)
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(build ui fuzz bench cross package install-test)

wanted=()
for part in "${parts[@]}"; do
  [ -n "${packages[$part]+x}" ] || { echo "setup: unknown part '$part'" >&2; exit 2; }
  # shellcheck disable=SC2206
  wanted+=(${packages[$part]})
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

if ! command -v apt-get >/dev/null; then
  echo "setup: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
# sudo resets the environment, so the variable goes through env after sudo.
# apt waits for the dpkg lock while another apt or dpkg runs; the package
# lists' lock cannot be waited for, so a failed update is tried again.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
echo "setup: installing ${missing[*]}"
echo "setup: refreshing the package lists"
for attempt in 1 2 3; do
  "${apt[@]}" update && break
  [ "$attempt" -lt 3 ] || { echo "setup: apt-get update failed" >&2; exit 1; }
  echo "setup: apt-get update failed (another apt may hold its lock); trying again in 15 s" >&2
  sleep 15
done
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
