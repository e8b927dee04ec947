#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Kestova
# need. Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-svg-dev libgl-dev
  libmpv-dev
  libuchardet-dev zlib1g-dev libxml2-dev  # list-file encoding detection; gzip programme guides and their XML
  qt6-translations-l10n  # Qt's own dialog texts in Chinese
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm  # the sanitizer build, libFuzzer, and llvm-symbolizer for their reports
  ffmpeg mpv python3 rtsp-server-perl
  libxml2-utils  # xmllint, the programme guide benchmark's anchor
  xvfb xauth libgl1-mesa-dri x11-apps imagemagick libxcb1-dev
  openbox x11-utils  # a window manager for the full-screen and window-size tests (xprop waits for it)
  fonts-wqy-microhei
  dbus-daemon dbus-bin playerctl appstream desktop-file-utils man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
