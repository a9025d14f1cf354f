#!/usr/bin/env bash
# Installs the Debian packages of the named sets (default: test); quick when
# everything is already there.
#   scripts/install-deps.sh [SET...]      installs what is missing
#   scripts/install-deps.sh --list SET... prints the packages, one a line
# Sets: run (what the program needs to run), build (run, and what builds it),
# test (build, and what scripts/test.sh needs), headless (build, and the
# virtual display scripts/run.sh starts when there is none), matrix (test,
# and the other window managers and compositors .ci/run tries the reader
# under, the Wayland ones too), fuzz (build, and clang with its sanitizer
# runtime), package (build, and what makes and checks the .deb).
# Without root, sudo is used; on a terminal it first asks.
set -euo pipefail

declare -A extends=(
    [build]=run
    [test]=build
    [headless]=build
    [matrix]=test
    [fuzz]=build
    [package]=build
)

# Each set's own packages, beside those of the set it extends.
declare -A own=(
    [run]="
        libqt6widgets6 libqt6dbus6
        libxcb1 libxcb-xinput0 libxcb-keysyms1 libxcb-shape0 libxcb-xfixes0
        libboost-regex1.74.0
        fonts-noto-cjk fonts-hanazono fonts-symbola"
    [build]="
        build-essential cmake ninja-build pkg-config clang-format
        qt6-base-dev
        libxcb1-dev libxcb-xinput-dev libxcb-keysyms1-dev libxcb-shape0-dev libxcb-xfixes0-dev
        libxcb-xtest0-dev
        libboost-regex-dev libgtest-dev libgmock-dev"
    [headless]="
        xvfb xauth openbox x11-utils xdotool imagemagick"
    [test]="
        xvfb xauth openbox x11-utils x11-xkb-utils xdotool imagemagick trayer xclip picom hsetroot
        desktop-file-utils
        dbus-daemon dbus-bin dbus-x11"
    [matrix]="
        kwin-x11 mutter xfwm4 fluxbox marco mate-settings-daemon-common metacity icewm i3-wm
        sway xwayland grim jq"
    [fuzz]="
        clang libclang-rt-14-dev"
    [package]="
        dpkg-dev lintian appstream desktop-file-utils help2man"
)

# Prints the packages of set $1 and of the sets it extends.
packages_of() {
    local set="$1"
    if [ -z "${own[$set]+x}" ]; then
        echo "install-deps.sh: no set '$set' (sets: ${!own[*]})" >&2
        exit 2
    fi
    [ -n "${extends[$set]:-}" ] && packages_of "${extends[$set]}"
    printf '%s\n' ${own[$set]}
}

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
[ $# -gt 0 ] || set -- test
wanted="$(for set in "$@"; do packages_of "$set"; done | sort -u)"
if $list; then
    echo "$wanted"
    exit 0
fi

missing=()
for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Pagora needs these packages ($*): ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
    if [ -t 0 ] && [ -t 1 ]; then
        read -r -p "Install them with sudo apt-get? [Y/n] " answer
        case "$answer" in
            "" | [Yy]*) ;;
            *)
                echo "Nothing installed." >&2
                exit 1
                ;;
        esac
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
