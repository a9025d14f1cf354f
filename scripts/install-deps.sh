#!/usr/bin/env bash
# Installs the Debian packages Pagora builds, runs and tests with; quick when
# everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev libqt6opengl6-dev
    libxcb1-dev libxcb-xinput-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-xtest0-dev
    libboost-regex-dev libgtest-dev libgmock-dev
    fonts-noto-cjk fonts-hanazono fonts-symbola
    xvfb openbox xdotool imagemagick x11-utils xauth trayer xclip
    desktop-file-utils
    kwin-x11 mutter xfwm4 fluxbox marco mate-settings-daemon-common metacity icewm i3-wm picom hsetroot
    dbus-daemon dbus-bin
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
