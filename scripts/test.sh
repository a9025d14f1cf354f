#!/usr/bin/env bash
# Installs what is missing, builds, and runs every unit and GUI test. The GUI
# tests start their own Xvfb display and window manager.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
build="${PAGORA_BUILD_DIR:-$root/build}"
PAGORA_BUILD_DIR="$build" "$root/scripts/build.sh" -DPAGORA_GUI=ON -DPAGORA_WERROR=$werror
cd "$build"
ctest --output-on-failure "$@"
