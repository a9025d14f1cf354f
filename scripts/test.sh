#!/usr/bin/env bash
# Installs what is missing, builds, and runs the unit, Qt and GUI tests. The
# GUI tests start their own Xvfb display and window manager. The 100 s soak
# (ctest label "soak") is left to CI, .ci/run; run it with
# `ctest -L soak` in the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" test
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
build="${PAGORA_BUILD_DIR:-$root/build}"
PAGORA_BUILD_DIR="$build" "$root/scripts/build.sh" -DPAGORA_GUI=ON -DPAGORA_WERROR=$werror
cd "$build"
ctest --output-on-failure -LE soak "$@"
