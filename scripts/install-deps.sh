#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# apt-get runs only when something is missing, so a second call costs nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libplist-dev libplist-utils libexpat1-dev
  qt6-base-dev libxcb1-dev qt6-qpa-plugins qt6-image-formats-plugins qt6-gtk-platformtheme
  qt6-wayland dbus-x11
  fonts-dejavu-core fonts-cantarell fonts-noto-core adwaita-qt6 openbox wmctrl
  python3 xvfb xauth xdotool xclip trash-cli hyperfine gdu
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
